#pragma once
// A material as data: the shader it was made from and its named float and texture slots.
// Nothing renders it.
#include <map>
#include <string>

namespace QXGame::Platform {

struct Material {
    std::string shaderName;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> textures;
};

}  // namespace QXGame::Platform
