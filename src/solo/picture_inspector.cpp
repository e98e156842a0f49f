// SPDX-License-Identifier: MIT
#include "solo/picture_inspector.h"

#include <algorithm>

#include "foundation/colors.h"
#include "foundation/config.h"
#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "icons/icons.h"
#include "platform/graphics/appearance.h"
#include "platform/graphics/system_colors.h"
#include "platform/layers/transaction.h"
#include "solo/inspector_rows.h"

namespace gm::solo {
namespace {

// The setting that holds the map's tile server address ({z}, {x} and {y} filled in).
constexpr std::string_view kTileServerKey = "mapTileServer";
// The map shows this many metres from north to south and from east to west.
constexpr double kMapSpanMeters = 5000;
// Wins over the half-width limit in a narrow host; see fitSize().
constexpr double kPanelMinWidth = 260;
constexpr double kNameIconSide = 14;

// The name line: the picture icon and the file name, 14-point text inside 10 and 6 points.
std::shared_ptr<widgets::LabelLayer> makeNameLabel() {
    widgets::LabelIcon icon;
    // Without the picture the label is made with an empty icon and shows the name alone.
    if (auto image = icons::Icons::picture()->image(platform::Size{kNameIconSide, kNameIconSide})) {
        icon = widgets::LabelIcon(image->image, {kNameIconSide, kNameIconSide});
    }
    const widgets::Style style(widgets::Style::Init{
        .font = foundation::systemFont14(),
        .alignment = platform::TextAlignment::left,
        .edge = widgets::Style::Edge::symmetric(10, 6),
    });
    return widgets::LabelLayer::make(icon, std::nullopt, false, style);
}

// Label, separator and value columns of 12-point text.
std::vector<widgets::TableView::ColumnStyle> columnStyles() {
    using Column = widgets::TableView::ColumnStyle;
    using Edge = widgets::Style::Edge;
    return {
        Column({.width = 100,
                .font = foundation::systemFont12(),
                .color = platform::secondaryLabelColor(),
                .edge = Edge{6, 6, 6, 12}}),
        Column({.width = 10, .font = foundation::systemFont12(), .color = platform::labelColor()}),
        Column({.font = foundation::systemFont12(),
                .color = platform::labelColor(),
                .edge = Edge{6, 12, 6, 2}}),
    };
}

std::string tileServer() {
    return foundation::Config::shared().get<std::string>(kTileServerKey,
                                                         platform::MapView::kDefaultTileServer);
}

}  // namespace

PictureInspector::PictureInspector()
    : _tableView(std::make_shared<widgets::TableView>()),
      _nameLabel(makeNameLabel()),
      _closeBtn(std::make_shared<widgets::IconLayer>(icons::Icons::cross(), std::nullopt,
                                                     std::nullopt,
                                                     platform::Size{kCloseSide, kCloseSide})) {
    layer()->setBackgroundColor(foundation::overlayColor());
    layer()->setCornerRadius(8);
    layer()->setMasksToBounds(true);
    // The name and the cross are bare layers, not views, so their clicks reach the panel, and
    // mouseUp() and mouseMoved() test their frames.
    layer()->addSublayer(_nameLabel);
    layer()->addSublayer(_closeBtn);
    // Every row 30 points high, the first, third, fifth ... striped; nothing selectable.
    widgets::TableView::RowStyle rows;
    rows.height = 30;
    _tableView->setRowStyle(rows);
    widgets::TableView::RowStyle odd;
    odd.background = foundation::stripeColor();
    _tableView->setOddRowStyle(odd);
    _tableView->setColumnsStyle(columnStyles());
    _tableView->setSelectable(false);
    // The pointing hand over the name and the cross depends on these events.
    setAcceptsMouseMoved(true);
}

std::shared_ptr<PictureInspector> PictureInspector::make() {
    auto panel = std::make_shared<PictureInspector>();
    // The table joins the panel here rather than in the constructor, once a shared_ptr owns the
    // panel. A panel constructed directly has no table in it.
    panel->addSubview(panel->_tableView);
    return panel;
}

platform::Rect PictureInspector::nameFrame() const {
    // Ends 20 points before the close button's left edge, so the two click areas do not overlap.
    return {0, 0, bounds().width() - kCloseSide - 30, kNameHeight};
}

platform::Rect PictureInspector::closeFrame() const {
    return {bounds().width() - kCloseSide - 10, 11, kCloseSide, kCloseSide};
}

// Stacks the name line, the table and the map, if there is one, from y = 0 on. The table takes
// what height the other two leave, down to 0.
void PictureInspector::layout() {
    platform::TransactionScope scope;
    // Layer frames would otherwise glide to their new places while the panel is resized.
    platform::Transaction::setDisableActions(true);
    _nameLabel->setFrame(nameFrame());
    _nameLabel->layoutSublayers();
    _closeBtn->setFrame(closeFrame());
    const double W = bounds().width();
    const double H = bounds().height();
    const double tableHeight = std::max(0.0, H - kNameHeight - (_mapView ? kMapHeight : 0));
    _tableView->setFrame({0, kNameHeight, W, tableHeight});
    if (_mapView) _mapView->setFrame({0, kNameHeight + tableHeight, W, kMapHeight});
}

void PictureInspector::setImageRef(const imaging::ImageRefPtr& ref) {
    // The same picture is read again if it was not open last time; this is how its details appear
    // once it has been opened.
    if (ref == _imageRef && !_unopened) return;
    _imageRef = ref;
    update();
}

// Refills the panel from the picture. The rows and the map come before fitSize(), which measures
// the rows and adds the map's height.
void PictureInspector::update() {
    _tableView->removeAllRows();
    _unopened = false;
    if (!_imageRef) {
        _nameLabel->setText(foundation::localized("Unknown"));
        return;
    }
    InspectorFacts facts = inspectorFacts(*_imageRef);
    // Kept so that setImageRef() lets the same reference through again.
    _unopened = facts.unopened;
    _nameLabel->setText(facts.name);
    for (const auto& row : facts.rows) _tableView->addRow({row.label, ":", row.value});
    updateMap(facts.gps);
    fitSize();
}

// Creates, moves or removes the map. The map exists only while there is a position, and layout()
// and fitSize() take its presence as the sign to reserve its height.
void PictureInspector::updateMap(const std::optional<imaging::GpsPosition>& gps) {
    if (!gps) {
        if (_mapView) _mapView->removeFromSuperview();
        _mapView = nullptr;
        return;
    }
    const platform::GeoCoordinate coordinate{gps->latitude, gps->longitude};
    if (!_mapView) {
        // The tile server is read when a map is created, so a changed setting takes effect with
        // the next new map. The frame is provisional, as fitSize() lays the panel out afterwards.
        _mapView = std::make_shared<platform::MapView>(
            platform::Rect(0, 0, bounds().width(), kMapHeight), tileServer());
        addSubview(_mapView);
        _mapPin = gps;
        _mapView->setPin(coordinate);
    } else if (_mapPin &&
               (_mapPin->latitude != gps->latitude || _mapPin->longitude != gps->longitude)) {
        // The pin is set again only for a different position, while the region below is centred
        // every time, also after the user has moved the map.
        _mapPin = gps;
        _mapView->setPin(coordinate);
    }
    _mapView->setRegion(coordinate, kMapSpanMeters);
}

double PictureInspector::nameFitWidth() const {
    return _nameLabel->fitSize().width;
}

// Sizes the panel to its contents within limits taken from the host. Without a superview there is
// nothing to measure against, and the panel keeps its size.
void PictureInspector::fitSize() {
    auto parent = superview();
    if (!parent) return;
    // Remembered so that fitToHostSize() can tell a real change of the host's size from a repeated
    // call.
    _fittedHostSize = parent->frame().size;
    const double W = parent->frame().width();
    const double H = parent->frame().height();
    // The 60 points leave room beside the name for the close button and its margins.
    const double minW = std::max(kPanelMinWidth, nameFitWidth() + 60);
    // In a host 1000 points wide the panel may take 500. In one 400 wide, half would be 200, so
    // the minimum of 260 holds.
    const double maxW = std::max(kPanelMinWidth, W * 0.5);
    const double maxH = H * 0.8;
    const platform::Size table = _tableView->sizeToFit();
    // The upper limit is applied last and wins: with a limit of 500, a table of 620 points or a
    // very long name still gives 500.
    const double w = std::min(std::max(table.width, minW), maxW);
    const double h = std::min(std::max(table.height, 30.0), maxH);
    _tableView->setFrame({_tableView->frame().origin, {w, h}});
    // The height limit covers the table alone; the name line and the map are added to it. In a
    // host 800 high the table gets at most 640.
    setFrame({frame().origin, {w, h + kNameHeight + (_mapView ? kMapHeight : 0)}});
    // Runs after the frame is set, because it divides up the new bounds.
    layout();
}

void PictureInspector::fitToHostSize() {
    auto parent = superview();
    // Without a picture the panel keeps the size it has.
    if (!parent || !_imageRef || parent->frame().size == _fittedHostSize) return;
    fitSize();
}

void PictureInspector::mouseDown(const platform::Event& event) {
    // A press counts as a click until the first drag event arrives.
    _dragged = false;
    _drag.begin(event);
}

void PictureInspector::mouseDragged(const platform::Event& event) {
    // Set even when no delegate is left, so that the release after a drag is not taken for a
    // click.
    _dragged = true;
    platform::Event moved = event;
    const platform::Point delta = _drag.next(event);
    // The delegate gets the movement worked out by _drag in place of the event's own deltas.
    moved.deltaX = delta.x;
    moved.deltaY = delta.y;
    if (auto d = _inspectorDelegate.lock()) d->inspectorDragged(*this, moved);
}

void PictureInspector::mouseUp(const platform::Event& event) {
    // The release ends a drag and goes to the delegate as it came. Returning here keeps a drag
    // that ends over the cross from closing the panel.
    if (_dragged) {
        _dragged = false;
        if (auto d = _inspectorDelegate.lock()) d->inspectorDragged(*this, event);
        return;
    }
    // The event is in window coordinates, while the two frames are in the panel's own.
    const platform::Point p = convertPointFromView(event.locationInWindow, nullptr);
    auto host = _host.lock();
    if (closeFrame().contains(p)) {
        if (host) host->toggleInspector();
    } else if (nameFrame().contains(p) && _imageRef && host) {
        host->revealInFileManager(_imageRef->path());
    }
}

void PictureInspector::mouseMoved(const platform::Event& event) {
    const platform::Point p = convertPointFromView(event.locationInWindow, nullptr);
    const bool link = closeFrame().contains(p) || nameFrame().contains(p);
    setCursor(link ? platform::CursorShape::pointingHand : platform::CursorShape::arrow);
}

}  // namespace gm::solo
