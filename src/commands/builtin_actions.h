// SPDX-License-Identifier: MIT
#pragma once

// The actions of the built-in commands that do more than call one operation. Main thread only.

#include <string>

#include "commands/picture_controller_interface.h"
#include "commands/user_info.h"

namespace gm::commands::actions {

bool openPicture(PictureControllerInterface* controller, const UserInfo* info);
bool copyPicture(PictureControllerInterface* controller, const UserInfo* info);
bool deleteItems(PictureControllerInterface* controller, const UserInfo* info);
bool rotate(PictureControllerInterface* controller, const UserInfo* info);
bool toggleFavorite(PictureControllerInterface* controller, const UserInfo* info);
bool favorite(PictureControllerInterface* controller, const UserInfo* info);
bool cancelFavorite(PictureControllerInterface* controller, const UserInfo* info);
bool openInFinder(PictureControllerInterface* controller, const UserInfo* info);
bool openApp(PictureControllerInterface* controller, const UserInfo* info);
bool switchDirectory(PictureControllerInterface* controller, const UserInfo* info);
bool switchPicture(PictureControllerInterface* controller, const UserInfo* info);
bool zoom(PictureControllerInterface* controller, const UserInfo* info);
bool switchSize(PictureControllerInterface* controller, const UserInfo* info);
bool fitForPicture(PictureControllerInterface* controller, const UserInfo* info);

// The script of the default user command "Move To Desktop".
const std::string& moveToDesktopScript();

}  // namespace gm::commands::actions
