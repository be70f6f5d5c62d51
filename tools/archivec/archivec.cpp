// archivec: bundles the preset save archives of data/archives into the file the GM archive panel
// lists. Each NAME.json is one archive as the game's own export writes it: a JSON object mapping
// every saved key to {"type": "Int" | "Float" | "String", "content": text}. The bundle is a JSON
// array of {"name": NAME, "text": the archive's text}, in name order.
//
//   archivec SRC_DIR OUT_FILE
//
// Exit status: 0 written, 1 an archive is not one (file: reason on stderr), 2 usage.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Empty when the text is an archive, else why not.
std::string CheckArchive(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return "not a JSON object";
    if (doc.empty()) return "holds no saved key";
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_object() || !value.contains("type") || !value.contains("content") || !value["content"].is_string())
            return "entry '" + key + "' is not {\"type\", \"content\"}";
        const nlohmann::json& type = value["type"];
        if (!type.is_string() || (type != "Int" && type != "Float" && type != "String"))
            return "entry '" + key + "' has a type other than Int, Float or String";
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: archivec SRC_DIR OUT_FILE\n";
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path out = argv[2];
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(source, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        std::cerr << source.string() << ": " << ec.message() << "\n";
        return 2;
    }
    std::sort(files.begin(), files.end());
    nlohmann::json bundle = nlohmann::json::array();
    int bad = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string why = CheckArchive(text.str());
        if (!why.empty()) {
            std::cerr << file.string() << ": " << why << "\n";
            ++bad;
            continue;
        }
        bundle.push_back({{"name", file.stem().string()}, {"text", text.str()}});
    }
    if (bad) return 1;
    fs::create_directories(out.parent_path(), ec);
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << bundle.dump();
    if (!o) {
        std::cerr << out.string() << ": cannot be written\n";
        return 1;
    }
    return 0;
}
