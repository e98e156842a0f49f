// SPDX-License-Identifier: MIT
#include "app/app_delegate.h"

int main(int argc, char** argv) {
    return gm::app::AppDelegate::main(argc, argv);
}
