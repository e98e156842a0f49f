// SPDX-License-Identifier: MIT
// The script of the default user command. It runs with only the five item variables, in the
// home folder: it finds the desktop folder itself, hands the picture to mv as one argument after
// "--", never replaces a file already there, and says why when it cannot move.

#include "commands/builtin_actions.h"

namespace gm::commands::actions {

const std::string& moveToDesktopScript() {
    static const std::string script = R"(PATH=/usr/bin:/bin
home=$PWD
if [ ! -f "$picture" ]; then echo "No picture to move"; exit 1; fi
desktop=
if [ -r "$home/.config/user-dirs.dirs" ]; then
  while IFS= read -r line; do
    case $line in
      XDG_DESKTOP_DIR=*)
        value=${line#XDG_DESKTOP_DIR=}; value=${value#\"}; value=${value%\"}
        desktop=${value/#\$HOME/$home} ;;
    esac
  done < "$home/.config/user-dirs.dirs"
fi
[ -d "$desktop" ] || desktop=$home/Desktop
if [ ! -d "$desktop" ]; then echo "No desktop folder"; exit 1; fi
target=$desktop/${picture##*/}
if [ -e "$target" ] || [ -L "$target" ]; then echo "Already on the desktop: ${picture##*/}"; exit 1; fi
mv -n -- "$picture" "$target" || exit 1
if [ -e "$picture" ]; then echo "Could not move ${picture##*/}"; exit 1; fi
)";
    return script;
}

}  // namespace gm::commands::actions
