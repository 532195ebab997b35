/*
 * Builds one row for a search hit: an optional round picture on the left and two text lines that
 * take the remaining width. Everything is read from the hit in the constructor, so a changed hit
 * needs a new row. The row lets mouse events through, which leaves clicks to the widget that holds
 * it.
 */
#include "features/discovery/SearchResultView.h"

#include "platform/http/WebUrl.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The label is returned without a parent and gets one when its layout joins the row's. The colour
// is resolved once, for the scheme in force at this moment.
QLabel *hitLine(const std::string &text, TextStyle style, FontWeight weight, const DynamicColor &color)
{
    auto *label = new QLabel(QString::fromStdString(text));
    label->setFont(
        typography::kernedFont(typography::systemFont(style, FontDesign::standard), weight, KerningLevel::narrow));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.resolved(ColorSchemeProvider::shared().scheme()));
    label->setPalette(palette);
    // Inside a button a label would take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

QUrl SearchResultView::thumbnailURL(const SearchResult &result)
{
    const auto text = imageURL(result);
    if (!text)
        return {};
    // Strict parsing rejects malformed text instead of repairing it, and a rejected address ends
    // in the same empty URL that the constructor tests for.
    const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
    return url.isValid() && http::isWebURL(url) ? url : QUrl();
}

SearchResultView::SearchResultView(const SearchResult &result, QWidget *parent)
    : QWidget(parent),
      title_(hitLine(title(result), TextStyle::headline, FontWeight::regular, app_palette::hierarchyHigh())),
      subtitle_(hitLine(subtitle(result), TextStyle::body, FontWeight::light, app_palette::hierarchyLow()))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(defaultSpacing);
    if (const QUrl url = thumbnailURL(result); !url.isEmpty()) {
        thumbnail_ = new imaging::RemoteImage;
        thumbnail_->setFixedSize(thumbnailSide, thumbnailSide);
        thumbnail_->setContentMode(imaging::RemoteImage::ContentMode::fit);
        thumbnail_->setUrl(url);
        thumbnail_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Half of the 30-point side gives a radius of 15, which turns the square into a circle.
        ClipEffect::apply(*thumbnail_, thumbnailSide / 2.0);
        auto *padded = new QHBoxLayout;
        padded->setContentsMargins(thumbnailPadding, thumbnailPadding, thumbnailPadding, thumbnailPadding);
        padded->addWidget(thumbnail_);
        row->addLayout(padded);
    }
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addWidget(title_);
    lines->addWidget(subtitle_);
    // The stretch of 1 hands the spare width to the text; the picture keeps its fixed size.
    row->addLayout(lines, 1);
    // Rows with and without a picture stand equally tall.
    setMinimumHeight(thumbnailSide + 2 * thumbnailPadding);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString SearchResultView::titleText() const
{
    return title_->text();
}

QString SearchResultView::subtitleText() const
{
    return subtitle_->text();
}

#include "moc_SearchResultView.cpp"
