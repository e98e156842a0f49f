// SPDX-License-Identifier: MIT
#pragma once

// The actions of the built-in commands that do more than call one operation. Main thread only.

#include <string>

#include "commands/picture_controller.h"
#include "commands/user_info.h"

namespace gm::commands::actions {

bool openPicture(PictureController* controller, const UserInfo* info);
bool copyPicture(PictureController* controller, const UserInfo* info);
bool deleteItems(PictureController* controller, const UserInfo* info);
bool rotate(PictureController* controller, const UserInfo* info);
bool toggleFavorite(PictureController* controller, const UserInfo* info);
bool favorite(PictureController* controller, const UserInfo* info);
bool cancelFavorite(PictureController* controller, const UserInfo* info);
bool openInFinder(PictureController* controller, const UserInfo* info);
bool openApp(PictureController* controller, const UserInfo* info);
bool switchDirectory(PictureController* controller, const UserInfo* info);
bool switchPicture(PictureController* controller, const UserInfo* info);
bool zoom(PictureController* controller, const UserInfo* info);
bool switchSize(PictureController* controller, const UserInfo* info);
bool fitForPicture(PictureController* controller, const UserInfo* info);

// The script of the default user command "Move To Desktop".
const std::string& moveToDesktopScript();

}  // namespace gm::commands::actions
