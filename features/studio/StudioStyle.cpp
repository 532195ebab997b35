/*
 * Helpers that set fonts, colours, button looks and list behaviour on widgets handed to them, and
 * the card that panels are painted on. Colours that track the scheme go through followScheme,
 * which applies once at once and again on each scheme change. Its connection is tied to an owner
 * widget, so a callback may hold that widget by raw pointer. The helpers keep no state of their
 * own: what they set up lives in the widgets and in connections that end with them.
 */
#include "features/studio/StudioStyle.h"

#include "features/studio/ShowcaseEditor.h"

#include "scene/Spatial.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QShortcut>
#include <QScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace studio {

QColor accentColor()
{
    return QApplication::palette().color(QPalette::Highlight);
}

void followScheme(QWidget *owner, std::function<void(ColorScheme)> apply)
{
    // Runs before the connect because std::move empties apply; called afterwards it would throw.
    // The caller can therefore count on a first colour being set when this returns.
    apply(ColorSchemeProvider::shared().scheme());
    QObject::connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, owner, std::move(apply));
}

QLabel *kernedLabel(const QString &text, TextStyle style, FontWeight weight, const DynamicColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Text with markup in it is shown as typed; by default QLabel guesses the format and may
    // render it as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(typography::kernedFont(style, FontDesign::standard, weight, KerningLevel::narrow));
    // A style sheet, not the palette: a list hands its own text colour to its rows.
    followScheme(label, [label, &color](ColorScheme scheme) { setTextColor(*label, color.resolved(scheme)); });
    return label;
}

VaroButtonStyle clearRoundStyle(const QColor &accent)
{
    return VaroButtonStyle({.accent = accent,
                            .backgroundColor = QColor(Qt::transparent),
                            .borderRadius = 3,
                            .cornerRadius = 24,
                            .shadowEnabled = true,
                            .shadowRadius = 6,
                            .shadowOffset = QPointF(0, 3)});
}

KitButton *choiceButton(const QString &text, QWidget *parent)
{
    const QColor clear(Qt::transparent);
    auto *button = new KitButton(VaroButtonStyle({.accent = clear,
                                                  .backgroundColor = clear,
                                                  .borderRadius = 3,
                                                  .cornerRadius = 0,
                                                  .shadowEnabled = true,
                                                  .shadowRadius = 6,
                                                  .shadowOffset = QPointF(0, 3)}),
                                 parent);
    button->setText(text);
    return button;
}

void clearBackground(QAbstractScrollArea &area)
{
    // Both roles have to be clear: a list paints its viewport with Base, a plain widget its ground
    // with Window.
    QPalette palette = area.palette();
    for (auto role : {QPalette::Base, QPalette::Window})
        palette.setColor(role, Qt::transparent);
    area.setPalette(palette);
    area.setAutoFillBackground(false);
    area.viewport()->setAutoFillBackground(false);
    // Call this after setWidget: QScrollArea turns the fill on for the widget it is given, and a
    // widget set later would cover the background again.
    if (auto *scroll = qobject_cast<QScrollArea *>(&area); scroll && scroll->widget())
        scroll->widget()->setAutoFillBackground(false);
}

void makeEditableList(QListWidget &list, std::function<void()> moved,
                      std::function<void(const std::vector<int> &rows)> deleteRows)
{
    // InternalMove with MoveAction lets rows change places within this list only, and a drop takes
    // the row from its old place instead of copying it.
    list.setDragDropMode(QAbstractItemView::InternalMove);
    list.setDefaultDropAction(Qt::MoveAction);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setFrameShape(QFrame::NoFrame);
    clearBackground(list);
    // The model reports a move while the drop is still being handled: the new order is read afterwards.
    QObject::connect(list.model(), &QAbstractItemModel::rowsMoved, &list, std::move(moved), Qt::QueuedConnection);
    // WidgetShortcut fires only while the list itself has the focus, so Backspace typed in a text
    // field inside a row stays with that field. Both keys share the same handler, each with its
    // own copy of deleteRows.
    for (const QKeySequence &key : {QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)}) {
        auto *shortcut = new QShortcut(key, &list, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &list, [&list, deleteRows] {
            std::vector<int> rows;
            for (const QModelIndex &index : list.selectionModel()->selectedRows())
                rows.push_back(index.row());
            // The selection model gives rows in no promised order: picking row 4 and then row 1
            // may give {4, 1}, sorted here to {1, 4}. A receiver that removes from the back keeps
            // the smaller indexes valid. With nothing selected deleteRows still runs, with an
            // empty vector.
            std::sort(rows.begin(), rows.end());
            deleteRows(rows);
        });
    }
}

std::optional<double> localeNumber(const QString &text)
{
    // The user's locale goes first and wins: with German settings "1,5" is 1.5 and "2.500" is
    // 2500, so the C locale is asked only about text the first try rejects. Empty text fails both.
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The parser accepts words such as "inf" and "nan" too; the finite check keeps them out of
    // sizes and positions.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void setTextColor(QWidget &widget, const QColor &color)
{
    // HexArgb keeps the alpha, so half-transparent black becomes #80000000. The call replaces the
    // widget's whole style sheet, including anything set on it before.
    widget.setStyleSheet(QStringLiteral("color: %1").arg(color.name(QColor::HexArgb)));
}

void refreshOnChanges(QWidget *owner, ShowcaseEditor &editor, std::function<void()> refresh)
{
    // Queued calls are not merged: three changes in one turn run refresh three times. The hub is
    // looked up once, here; if the editor has none at this moment, only the editor and the scheme
    // trigger refresh. The scheme change alone calls it directly.
    QObject::connect(&editor, &ShowcaseEditor::changed, owner, refresh, Qt::QueuedConnection);
    if (Spatial *spatial = editor.spatial())
        QObject::connect(spatial, &Spatial::changed, owner, refresh, Qt::QueuedConnection);
    QObject::connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, owner, refresh);
}

void showSymbol(QLabel &label, const QString &symbol, double side, const QColor &color)
{
    // The fraction is dropped, so 20.8 gives 20. The colour is baked into the pixmap; after a
    // scheme change the caller has to call this again with the new colour.
    const int pixels = int(side);
    label.setFixedSize(pixels, pixels);
    label.setPixmap(form_controls::symbolIcon(symbol, color).pixmap(QSize(pixels, pixels)));
}

QPixmap roundedSquare(const QImage &image, double side, double radius, qreal devicePixelRatio)
{
    // All drawing below is in device pixels: 25 points at a ratio of 1.25 are 31.25, rounded up to
    // 32 so that the picture is not short of a pixel.
    const int pixels = int(std::ceil(side * devicePixelRatio));
    QPixmap square(pixels, pixels);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, pixels, pixels), radius * devicePixelRatio, radius * devicePixelRatio);
    painter.setClipPath(clip);
    const QImage filled = image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The scaled picture covers the square and may stick out on one axis. A 400 by 300 image in a
    // 60 pixel square becomes 80 by 60 and is drawn at x = -10, losing 10 pixels on either side. A
    // null image leaves the square transparent.
    painter.drawImage(QPointF((pixels - filled.width()) / 2.0, (pixels - filled.height()) / 2.0), filled);
    painter.end();
    // Set only after painting: with the ratio in place earlier, the painter would scale the
    // device-pixel coordinates a second time.
    square.setDevicePixelRatio(devicePixelRatio);
    return square;
}

StudioCard::StudioCard(QWidget *content, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    layout->addWidget(content);
    // A repaint is enough, since paintEvent looks up the scheme's colour each time. The layout
    // above has already made the card the parent of content, which is deleted with it.
    followScheme(this, [this](ColorScheme) { update(); });
}

void StudioCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), globalCornerRadius, globalCornerRadius);
    painter.fillPath(card, app_palette::bgOn().resolved(ColorSchemeProvider::shared().scheme()));
}

} // namespace studio

#include "moc_StudioStyle.cpp"
