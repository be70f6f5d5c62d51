/*
 * Shows the row of training-plan cards and animates the step from a finished plan to the next one.
 * On opening, the form asks the main-mission proxy which anchor is current and which plan was just
 * finished, sets each card's place, grey state and tick from the answers, then queues the
 * movements into one tween sequence. The sibling order has to be settled before the sequence is
 * filled, because the cards appear in that order. The second form reuses this behaviour and the
 * same layout builder with a smaller card size.
 */
#include "progression/missions/TrainingPlansUI.h"

#include "platform/framework/GameEntry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStateServices.h"
#include "progression/MainMissionProxy.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/UIComponentExtend.h"
#include "ui/widgets/UIGray.h"

namespace QXGame {

using Platform::GameObject;
namespace UIBuild = Platform::UIBuild;

namespace {

constexpr std::int32_t kStartKey = 4703;
// The anchors with a training plan, in the order of the plans.
const std::vector<std::int32_t> kPlanAnchors = {1, 9, 6, 11};

}  // namespace

// ---- a card ----

void TrainingPlansAnchorCell::SetTickState(bool on) {
    if (GameObject* t = tick.Get()) t->SetActive(on);
}

// False as well when the tick object no longer exists.
bool TrainingPlansAnchorCell::TickShown() const {
    const GameObject* t = tick.Get();
    return t && t->ActiveSelf();
}

// Builds the pop-in for the caller to append to its own sequence. Without a tick object the
// sequence comes back empty, so it can still be appended.
Platform::Sequence TrainingPlansAnchorCell::ShowTick() {
    Platform::Sequence s = Platform::Tweens::NewSequence();
    GameObject* t = tick.Get();
    if (!t) return s;
    Platform::GameObjectRef ref = tick;
    // The jump to scale 5 waits in a callback, so the tick stays hidden until the sequence gets
    // here. The reference is looked up again then, since the object may be gone by that time.
    s.AppendCallback([ref] {
        if (GameObject* o = ref.Get()) {
            o->SetLocalScale({5.0f, 5.0f, 5.0f});
            o->SetActive(true);
        }
    });
    s.Append(Platform::Tweens::LocalScale(*t, 1.0f, 0.3f));
    return s;
}

// ---- the form ----

TrainingPlansUI::TrainingPlansUI() { RegisterClick("Start", [this] { OnStart(); }); }

// Without a proxy the form opens as built: no card is sorted, greyed or animated and the Start
// button keeps its size.
void TrainingPlansUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    MainMissionProxy* proxy = ProxyManager::MainMissionProxy();
    if (!proxy) return;
    std::int32_t finished = 0;
    std::int32_t form = 0;
    // The call fills finished by reference. A value above 0 names the anchor whose plan was just
    // completed; 0 leaves the row without a finished card.
    _currentAnchorID = proxy->GetTrainingPlansShowAnchor(finished, form);
    // Recorded before the loop asks IsTrainingPlansShowAnchor, so those answers already take the
    // current anchor into account.
    proxy->SetTrainingPlansShowAnchor(_currentAnchorID);

    TrainingPlansAnchorCell* target = nullptr;
    TrainingPlansAnchorCell* finishedCard = nullptr;
    for (TrainingPlansAnchorCell* card : trainingPlansAnchorCells) {
        const std::int32_t a = card->AnchorType();
        const bool complete = proxy->IsAllMissionGroupClaimed(a);
        const bool shown = proxy->IsTrainingPlansShowAnchor(a);
        // Completed cards go to the end and open ones to the front, which reverses the open ones
        // among themselves. Built as 1, 9, 6, 11 with 9 current and 1 just finished, the loop
        // gives 11, 6, 1, 9. The moves below turn that into 9, 11, 6, 1, and the animation ends
        // with 11, 6, 1, 9.
        if (a == _currentAnchorID) target = card;
        else if (finished > 0 && finished == a) finishedCard = card;
        else if (complete) card->gameObject()->SetAsLastSibling();
        else card->gameObject()->SetAsFirstSibling();
        if (card->gray) card->gray->SetIsGray(!shown);
        card->SetTickState(complete);
    }
    // The finished card moves before the target. With a finished card the target starts at the
    // front, so that its later move to the end can be seen; otherwise it stands at the end at
    // once.
    if (finishedCard) finishedCard->gameObject()->SetAsLastSibling();
    if (target) {
        if (finishedCard) target->gameObject()->SetAsFirstSibling();
        else target->gameObject()->SetAsLastSibling();
    }

    // A sequence left from an earlier opening would go on moving the same cards, so it is ended
    // before the new one is filled.
    _sequence.Kill();
    _sequence = Platform::Tweens::NewSequence();
    if (GameObject* container = cardContainer.Get())
        for (GameObject* node : container->Children()) {
            // Each card is hidden at double size, then shown and shrunk in its turn. Four cards at
            // 0.15 s take 0.6 s.
            node->SetActive(false);
            node->SetLocalScale({2.0f, 2.0f, 2.0f});
            Platform::GameObjectRef ref = node->Ref();
            _sequence.AppendCallback([ref] {
                if (GameObject* o = ref.Get()) o->SetActive(true);
            });
            _sequence.Append(Platform::Tweens::LocalScale(*node, 1.0f, 0.15f));
        }
    if (finishedCard) {
        // The loop above may have switched this tick on; it goes off again so that ShowTick can
        // reveal it. With both pauses this part lasts 0.1 + 0.3 + 0.2 = 0.6 s.
        finishedCard->SetTickState(false);
        _sequence.AppendInterval(0.1f);
        _sequence.Append(finishedCard->ShowTick());
        _sequence.AppendInterval(0.2f);
    }
    if (target && finishedCard) {
        // The new plan's anchor drops out of the row and comes back at its end, enlarged.
        if (target->gray) target->gray->SetIsGray(true);
        GameObject& node = *target->gameObject();
        auto* rect = node.GetComponent<Platform::RectTransform>();
        // The resting height is read before anything moves, as it is both the start of the drop
        // and the end of the return.
        const float y = rect ? rect->AnchoredPosition().y : 0.0f;
        Platform::ComponentRef<TrainingPlansAnchorCell> ref(target);
        // Reads x afresh at each step and changes y alone, so a new x from the reordering is kept.
        auto setY = [ref](float v) {
            if (auto* c = ref.Get())
                if (auto* r = c->GetComponent<Platform::RectTransform>()) r->SetAnchoredPosition({r->AnchoredPosition().x, v});
        };
        // Three steps of 0.15 s, 0.45 s together: down to -800, growth to 1.5, then the way back
        // up while the joined tween shrinks the card to 1.
        Platform::Sequence nested = Platform::Tweens::NewSequence();
        nested.Append(Platform::Tweens::FromTo(setY, y, -800.0f, 0.15f).SetEase(Platform::Ease::Linear));
        // The change of place and colour happens at the lowest point, between the drop and the
        // return.
        nested.AppendCallback([ref] {
            if (auto* c = ref.Get()) {
                c->gameObject()->SetAsLastSibling();
                if (c->gray) c->gray->SetIsGray(false);
            }
        });
        nested.Append(Platform::Tweens::LocalScale(node, 1.5f, 0.15f).SetEase(Platform::Ease::Linear));
        nested.Append(Platform::Tweens::FromTo(setY, -800.0f, y, 0.15f).SetEase(Platform::Ease::Linear));
        nested.Join(Platform::Tweens::LocalScale(node, 1.0f, 0.15f).SetEase(Platform::Ease::Linear));
        _sequence.Append(nested);
    }
    // Start is appended last and grows after the cards have settled: after 0.6 s in a plain
    // opening with four cards, after 1.65 s when a plan was finished and the new card moves.
    if (startButton) {
        GameObject& start = *startButton->gameObject();
        start.SetLocalScale({0.0f, 0.0f, 0.0f});
        _sequence.Append(Platform::Tweens::LocalScale(start, 1.0f, 0.1f));
    }
}

// The current anchor is still read after Close, so this object has to outlive that call.
void TrainingPlansUI::OnStart() {
    Close();
    if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::MainMissionUI);
    // The first plan's guide waits for the missions form and points at its first Go button.
    if (_currentAnchorID == 1) GameStateServices::Guide(FirstPlanGuideId);
}

void TrainingPlansUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // The sequence is not valid yet if OnOpen returned early for want of a proxy.
    if (_sequence.IsValid()) _sequence.Kill(true);
}

void TrainingPlansUI::BuildLayout(GameObject& root, TrainingPlansUI& form, const std::vector<std::int32_t>& anchors,
                                  Platform::Vec2 cardSize) {
    using namespace Platform;
    UIBuild::Widget<Image>(root, "Background").SetColor(Color{0.0f, 0.0f, 0.0f, 0.8f});
    UIBuild::Widget<Text>(root, "Title").SetText(LocalizationUtils::GetString(4704, "Training Plan"));
    GameObject& container = UIBuild::Node(root, "Cards");
    form.cardContainer = container.Ref();
    for (std::int32_t anchor : anchors) {
        const std::string name = "Anchor" + std::to_string(anchor);
        GameObject& node = UIBuild::Node(container, name);
        node.GetComponent<RectTransform>()->sizeDelta = cardSize;
        UIBuild::Widget<Image>(container, name);
        auto* card = node.AddComponent<TrainingPlansAnchorCell>();
        // The anchor id is what OnOpen passes to the proxy for this card and compares with the
        // current and finished anchors.
        card->_anchorType = anchor;
        card->gray = node.AddComponent<UIGray>();
        card->tick = UIBuild::Node(node, "Tick").Ref();
        UIBuild::Widget<Image>(node, "Tick");
        form.trainingPlansAnchorCells.push_back(card);
    }
    auto& start = UIBuild::Widget<Button>(root, "Start");
    UIBuild::Widget<Image>(root, "Start");
    UIBuild::Widget<Text>(root, "Start/Label").SetText(LocalizationUtils::GetString(kStartKey, "Start"));
    // The name has to match the one given to RegisterClick in the constructor, or a tap does not
    // reach OnStart.
    UIBuild::Bind(root, "Start", start);
    form.startButton = &start;
}

void TrainingPlansUI::RegisterTemplate() {
    FormTemplates::Register<TrainingPlansUI>(
        UIFormType::TrainingPlansUI, std::string(AssetPath),
        [](GameObject& root, TrainingPlansUI& form) { BuildLayout(root, form, kPlanAnchors, {220.0f, 320.0f}); },
        "TrainingPlansUI");
}

// Same plans and click handling as the first form; the asset path, the form type and the card size
// differ.
void TrainingPlansUI2::RegisterTemplate() {
    FormTemplates::Register<TrainingPlansUI2>(
        UIFormType::TrainingPlansUI2, std::string(AssetPath2),
        [](GameObject& root, TrainingPlansUI2& form) { BuildLayout(root, form, kPlanAnchors, {180.0f, 260.0f}); },
        "TrainingPlansUI2");
}

}  // namespace QXGame
