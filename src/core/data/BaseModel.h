#pragma once
// Base of every saved model. A model is a plain record of public fields with the first-run
// defaults set where they are declared (or in its constructor), and a static JsonFields() that
// lists, in order, the members saved in its document (see framework/JsonModel.h):
//
//   struct UserModel : BaseModel {
//       QXGame::UserData UserData;   // qualify a type that a member of the same name hides
//       static auto JsonFields() { return std::make_tuple(JSON_FIELD(UserModel, UserData)); }
//   };
//
// The proxy that owns it (BaseProxy<T>) loads it from and writes it to the settings store.
// Members that are not listed (caches, events) are not saved and come back at their defaults.
#include "core/framework/JsonModel.h"

namespace QXGame {

struct BaseModel {};

}  // namespace QXGame
