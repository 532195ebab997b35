#include "features/discovery/DiscoveryText.h"

#include "ui-kit/ColorScheme.h"

#include <QFontMetrics>
#include <QLabel>

namespace discovery_text {

QLabel *label(const QString &text, const Look &look, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFont(look.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, look.color.resolved(ColorSchemeProvider::shared().scheme()));
    label->setPalette(palette);
    if (look.maximumLines > 0) {
        label->setWordWrap(true);
        label->setMaximumHeight(QFontMetrics(look.font).lineSpacing() * look.maximumLines);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return label;
}

} // namespace discovery_text
