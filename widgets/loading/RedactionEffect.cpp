/*
 * Paints a widget as usual and then covers what its descendants show. draw() fetches the rendered
 * widget, asks placeholders() for the shapes in the widget's own coordinates and fills them with
 * placeholderColor(). Nothing is cached: shapes and colour are worked out at each draw, so they
 * follow the current layout, texts and palette.
 */
#include "widgets/loading/RedactionEffect.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

constexpr double barRadius = 3;

// One bar per line of the label's text, placed as the label aligns it.
void addTextBars(const QLabel &label, const QPoint &origin, std::vector<QRectF> &out)
{
    // The text is measured inside the label's frame and margin, with the label's own alignment and
    // wrapping, so the bars fall where the text is drawn.
    const QRect area = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    const QFontMetricsF metrics(label.font());
    const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRectF text = metrics.boundingRect(QRectF(area), flags, label.text());
    const double lineSpacing = metrics.lineSpacing();
    // The line count comes from the measured height: 60 high at a line spacing of 20 gives 3 bars,
    // the last two thirds as wide. Rounding absorbs small differences in height, and the minimum
    // of 1 keeps a bar for very low text.
    const int lines = std::max(1, int(std::lround(text.height() / lineSpacing)));
    for (int i = 0; i < lines; ++i) {
        QRectF bar(text.left(), text.top() + i * lineSpacing, text.width(), metrics.height());
        // A paragraph's last line is usually shorter.
        if (lines > 1 && i == lines - 1)
            bar.setWidth(text.width() * 2 / 3);
        // Text that overflows the label is cut to its area before the bar moves into the
        // coordinates of the redacted widget.
        out.push_back(bar.intersected(QRectF(area)).translated(origin));
    }
}

// Compares the exact class, not inheritance: a subclass with its own meta-object may draw
// something itself and so does not count as plain.
bool isPlainContainer(const QWidget &widget)
{
    const QMetaObject *meta = widget.metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

bool hasVisibleChildren(const QWidget &widget)
{
    const auto children = widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(),
                       [](const QWidget *c) { return c->isVisibleTo(c->parentWidget()); });
}

} // namespace

RedactionEffect::RedactionEffect(QWidget &widget) : widget_(&widget) {}

// Mixes 16% text with 84% background per channel: black on white gives 0 * 0.16 + 255 * 0.84 =
// 214, a light grey. The Active group is named so that a disabled widget gets the same colour as
// an enabled one.
QColor RedactionEffect::placeholderColor(const QWidget &widget)
{
    // The text colour, faint over the background, opaque so nothing of the sample shows through.
    const QColor text = widget.palette().color(QPalette::Active, QPalette::WindowText).toRgb();
    const QColor back = widget.palette().color(QPalette::Active, QPalette::Window).toRgb();
    const auto mix = [](int a, int b) { return int(std::lround(a * 0.16 + b * 0.84)); };
    return QColor(mix(text.red(), back.red()), mix(text.green(), back.green()), mix(text.blue(), back.blue()));
}

std::vector<QRectF> RedactionEffect::placeholders(const QWidget &widget)
{
    std::vector<QRectF> out;
    // The search is recursive, so nested children are visited too. isVisibleTo() also works before
    // the page is on screen, and it leaves out children inside a hidden parent.
    for (const QWidget *child : widget.findChildren<QWidget *>()) {
        if (!child->isVisibleTo(&widget) || child->size().isEmpty())
            continue;
        const QPoint origin = child->mapTo(&widget, QPoint(0, 0));
        if (const auto *label = qobject_cast<const QLabel *>(child)) {
            if (!label->text().isEmpty())
                addTextBars(*label, origin, out);
            else if (const QPixmap pixmap = label->pixmap(); !pixmap.isNull())
                out.emplace_back(
                    QRectF(QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                               pixmap.deviceIndependentSize().toSize(), label->contentsRect()))
                        .translated(origin));
            continue;
        }
        // A widget with visible children is covered through those children, as one box over it
        // would hide the layout. Plain containers draw no content worth covering.
        if (!hasVisibleChildren(*child) && !isPlainContainer(*child))
            out.emplace_back(QRectF(QPointF(origin), QSizeF(child->size())));
    }
    return out;
}

void RedactionEffect::draw(QPainter *painter)
{
    if (!widget_)
        return;
    // The bars are opaque: drawn straight over the drawing, they need no image of their own.
    QPoint offset;
    // Logical coordinates keep the pixmap's offset in the same system as the placeholder boxes.
    const QPixmap content = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (content.isNull())
        return;
    painter->drawPixmap(offset, content);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(placeholderColor(*widget_));
    for (const QRectF &box : placeholders(*widget_))
        painter->drawRoundedRect(box, barRadius, barRadius);
    painter->restore();
}

#include "moc_RedactionEffect.cpp"
