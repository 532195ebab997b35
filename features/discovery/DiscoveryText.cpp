/*
 * Makes the text labels of the discovery cards. label() picks the widget by the line limit: a
 * QLabel that elides its text while painting for one line, otherwise a plain QLabel, wrapped and
 * capped in height when a limit is set.
 */
#include "features/discovery/DiscoveryText.h"

#include "ui-kit/ColorScheme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace discovery_text {

namespace {

// One line of text, cut at its width with an ellipsis.
class OneLineLabel : public QLabel {
public:
    using QLabel::QLabel;

    // A minimum width of zero lets a layout make the label narrower than its text, which is when
    // the ellipsis is needed.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

} // namespace

QLabel *label(const QString &text, const Look &look, QWidget *parent)
{
    auto *label = look.maximumLines == 1 ? new OneLineLabel(text, parent) : new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFont(look.font);
    QPalette palette = label->palette();
    // Resolved once, for the scheme in force now; the label does not follow a later change.
    palette.setColor(QPalette::WindowText, look.color.resolved(ColorSchemeProvider::shared().scheme()));
    label->setPalette(palette);
    if (look.maximumLines == 1) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else if (look.maximumLines > 1) {
        label->setWordWrap(true);
        // Three lines at a spacing of 20 give a maximum height of 60.
        label->setMaximumHeight(QFontMetrics(look.font).lineSpacing() * look.maximumLines);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return label;
}

} // namespace discovery_text
