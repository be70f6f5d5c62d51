#pragma once
// The player profile's data proxy (save key "UserProxy_Key", created second), with static
// accessors so any feature reads the profile in one call:
//
//   UserProxy::UserLevel();  UserProxy::Fans();  UserProxy::UserData()->AddFans(250);
//   std::string name = UserProxy::UserName();   // a null name becomes the configured default, saved
//
// The static accessors answer defaults (nullptr, level 0, no fans, empty name) while there is
// no user proxy yet.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/data/BaseProxy.h"
#include "core/data/UserModel.h"

namespace QXGame {

class UserProxy : public BaseProxy<UserModel> {
public:
    explicit UserProxy(std::string key) : BaseProxy(std::move(key)) {}

    void OnRegister() override {}

    static QXGame::UserData* UserData();
    // The name; a null name is first set to the configured default ("Game.DefaultNicknames")
    // and saved.
    static std::string UserName();
    static void UserName(std::string name);
    static std::int32_t UserLevel();
    static std::int64_t Fans();
    // The first level-table row of that level, or nullptr.
    static const DRUserLevel* GetDRUserLevel(std::int32_t userLevel);
};

}  // namespace QXGame
