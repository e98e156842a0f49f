// SPDX-License-Identifier: MIT
// The selection of a text field: a transparent widget over the field's text that takes the
// presses and drags that select it, draws the selection's highlight, and copies what is
// selected. The field's text layer goes on drawing the text, so the text looks the same with
// and without it; the lines are found as that layer lays them out. Main thread only.
#pragma once

#include <QTextLayout>
#include <QWidget>

#include "platform/views/text_field.h"

namespace gm::platform {

struct TextField::Label : public QWidget {
    // What the field shows, as the text layer lays it out.
    struct Shown {
        QString text;
        Font font;
        bool wraps = false;
        TextAlignment alignment = TextAlignment::natural;
        Size area;  // the text layer's bounds
        bool selectable = true;
    };

    explicit Label(QWidget* parent);

    // The field's text, look or text area changed: lines are found again, nothing is selected.
    void refresh(Shown shown);
    bool hasSelectedText() const { return _anchor != _cursor; }
    QString selectedText() const;
    void selectAll();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    const QTextLayout& laidOut();
    int positionAt(QPointF point);
    void selectWordAt(int position);
    void copyTo(int mode) const;

    Shown _shown;
    QTextLayout _layout;
    bool _laidOut = false;
    bool _dragging = false;
    int _anchor = 0;
    int _cursor = 0;
};

}  // namespace gm::platform
