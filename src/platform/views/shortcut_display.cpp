// SPDX-License-Identifier: MIT
#include "platform/views/shortcut_display.h"

#include <QKeySequence>
#include <QList>

#include "platform/views/key_codes.h"

namespace gm::platform {
namespace {

// The Qt key that types these characters, or 0 when they are not one character.
int qtKeyForCharacters(const QString& characters) {
    const auto codes = characters.toUcs4();
    if (codes.size() != 1) return 0;
    if (codes.front() == kEnterSign) return Qt::Key_Enter;
    // Qt names a letter key by its upper-case letter.
    return static_cast<int>(QChar::toUpper(codes.front()));
}

QString nativeText(Qt::KeyboardModifiers modifiers, int qtKey) {
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(qtKey)))
        .toString(QKeySequence::NativeText);
}

}  // namespace

std::string shortcutDisplayText(ModifierFlags modifiers, int keyCode, std::string_view characters) {
    const Qt::KeyboardModifiers qtModifiers = qtModifiersFromFlags(modifiers) & ~Qt::KeypadModifier;
    const QString text =
        QString::fromUtf8(characters.data(), static_cast<qsizetype>(characters.size()));
    int qtKey = keyCode >= 0 ? qtKeyForKeyCode(keyCode) : 0;
    if (qtKey == 0) qtKey = qtKeyForCharacters(text);
    if (qtKey != 0) return nativeText(qtModifiers, qtKey).toStdString();
    // Keys without a Qt name keep their own characters behind the desktop's modifier words.
    QString prefix = nativeText(qtModifiers, Qt::Key_A);
    prefix.chop(1);
    return (prefix + text).toStdString();
}

}  // namespace gm::platform
