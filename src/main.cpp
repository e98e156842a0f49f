// SPDX-License-Identifier: MIT
#include "platform/application/application.h"

int main(int argc, char** argv) {
    return gm::platform::runApplication(argc, argv);
}
