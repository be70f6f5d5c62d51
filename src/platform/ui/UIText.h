#pragma once
// The UI text widget. Without fonts its layout is a simple, fixed model that presenters and
// tests can predict: a character of the ASCII range is half the font size wide, any other
// character (Chinese text) the font size; a line is 1.2 times the font size high. Rich-text
// tags ("<color=#fff>", "</b>") take no room and are not counted as characters.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace QXGame::Platform {

// The text renderer's settings: what text falls back to where a widget says nothing. The
// renderer starts with its own instance; the game installs the one its settings asset holds.
struct TextRendererSettings {
    std::string defaultFontAsset = "Default";
    float defaultFontSize = 36.0f;
    // Extra space between lines, in units of the font size.
    float lineSpacing = 0.0f;
    // Shown for characters the font lacks.
    std::string missingGlyphCharacter = "?";
};

class TextRenderer {
public:
    static const TextRendererSettings& Active();
    // Installs `settings` in place of the active instance (none: back to the renderer's own).
    static void SetActive(std::shared_ptr<const TextRendererSettings> settings);
    static bool IsDefault();
};

class Text : public Graphic {
public:
    static constexpr float kLineHeightFactor = 1.2f;

    Text() = default;
    explicit Text(std::string text) : _text(std::move(text)) {}

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    float fontSize = 30.0f;
    bool richText = true;
    // Lines wrap at the element's rectangle width when on (and the rectangle has a width).
    bool wordWrap = true;
    // How many characters show; negative: all.
    int maxVisibleCharacters = -1;

    // Characters after markup (code points; a line break counts as one).
    int CharacterCount() const;
    // The text as shown: markup removed, cut after maxVisibleCharacters characters.
    std::string VisibleText() const;
    // The size the whole text asks for on one line per explicit line break.
    float PreferredWidth() const;
    float PreferredHeight() const;
    // The height when wrapped at `width` (no wrapping for a width of 0 or less).
    float PreferredHeightForWidth(float width) const;

    // `text` with rich-text tags removed.
    static std::string StripMarkup(std::string_view text);

private:
    std::string _text;
};

}  // namespace QXGame::Platform
