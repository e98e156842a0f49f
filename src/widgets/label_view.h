// SPDX-License-Identifier: MIT
#pragma once

// Static text for view trees: a borderless, background-free text field whose text can be
// selected but not edited, always plain text. Its cell adds an inner padding and a vertical
// alignment of the text. The view is flipped, as controls are. Main thread only; make it with
// LabelView::make.

#include <memory>
#include <optional>
#include <string>

#include "platform/views/text_field.h"
#include "widgets/style.h"

namespace gm::widgets {

class LabelView;

// A text field's cell: whether the text wraps, and where it is drawn inside the bounds.
class TextFieldCell {
  public:
    virtual ~TextFieldCell() = default;
    bool wraps() const { return _wraps; }
    void setWraps(bool wraps);
    // The rect the text is drawn in, for the bounds of `field`.
    virtual Rect drawingRectForBounds(const Rect& bounds, const LabelView& field) const;
    // The size the field's text takes inside `bounds`.
    Size cellSizeForBounds(const Rect& bounds, const LabelView& field) const;
    LabelView* controlView() const { return _controlView; }

  protected:
    void needsDisplay() const;

  private:
    friend class LabelView;
    bool _wraps = false;
    LabelView* _controlView = nullptr;  // set and cleared by the view that holds the cell
};

class LabelViewCell : public TextFieldCell {
  public:
    enum class TextVAlignment { top, center, bottom };

    const Style::Edge& padding() const { return _padding; }
    void setPadding(const Style::Edge& padding);
    TextVAlignment vAlignment() const { return _vAlignment; }
    void setVAlignment(TextVAlignment alignment);

    Rect drawingRectForBounds(const Rect& bounds, const LabelView& field) const override;

  private:
    Style::Edge _padding;
    TextVAlignment _vAlignment = TextVAlignment::center;
};

class LabelView : public platform::TextField {
  public:
    using TextVAlignment = LabelViewCell::TextVAlignment;

    explicit LabelView(const Rect& frame = {}, platform::Hosting hosting = platform::Hosting::own);
    ~LabelView() override;
    // Without a size the view fits its text; a given size stays whatever the text.
    static std::shared_ptr<LabelView> make(const std::string& text,
                                           const std::optional<Font>& font = {},
                                           const std::optional<Color>& color = {},
                                           TextAlignment alignment = TextAlignment::left,
                                           Point origin = {}, std::optional<Size> size = {});

    const std::shared_ptr<TextFieldCell>& cell() const { return _cell; }
    void setCell(std::shared_ptr<TextFieldCell> cell);

    // Top when the cell is not a LabelViewCell (writes then do nothing).
    TextVAlignment vAlignment() const;
    void setVAlignment(TextVAlignment alignment);
    // Any cell: false without one.
    bool wraps() const;
    void setWraps(bool wraps);
    // Zero when the cell is not a LabelViewCell (writes then do nothing).
    Style::Edge padding() const;
    void setPadding(const Style::Edge& padding);
    // Draws the background exactly when there is a colour.
    void setBackgroundColor(std::optional<Color> color);

    bool isFlipped() const override { return true; }
    Rect textRectForBounds(const Rect& bounds) const override;

  private:
    LabelViewCell* labelCell() const { return dynamic_cast<LabelViewCell*>(_cell.get()); }
    std::shared_ptr<TextFieldCell> _cell;
};

}  // namespace gm::widgets
