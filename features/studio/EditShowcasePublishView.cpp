/*
 * Lets the user set the record's visibility and start publishing, and shows compression jobs as
 * rows. Two independent updates drive the view: refresh() follows the editor and sets colours and
 * enabled states, while refreshRows() follows the network's compressor list and decides whether
 * the publish button is shown at all. Visibility changes are written to the editor's record at
 * once. Publishing passes through a confirmation toast, whose callbacks may run after this view is
 * gone.
 */
#include "features/studio/EditShowcasePublishView.h"

#include "features/studio/ShowcaseEditor.h"
#include "features/studio/StudioStyle.h"

#include "session/Compressor.h"
#include "session/Engine.h"
#include "session/Network.h"

#include "widgets/media/CompressorItemView.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Palette.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The text colour is the same pressed or not; only the background changes under the press.
VaroButtonStyle publishStyle(ColorScheme scheme)
{
    const QColor accent = app_palette::hierarchyHigh().resolved(scheme);
    return VaroButtonStyle({.accent = accent,
                            .pressedAccent = accent,
                            .backgroundColor = app_palette::bgOn().resolved(scheme),
                            .pressedBackground = palette::dreamGreen(),
                            .borderRadius = 3,
                            .cornerRadius = globalCornerRadius,
                            .shadowEnabled = true,
                            .shadowRadius = 6,
                            .shadowOffset = QPointF(0, 3)});
}

// The transparent style is a placeholder: the real colour depends on the record and is set by the
// refresh() call that ends the constructor.
KitButton *visibilityButton(const QString &text, double padding)
{
    auto *button = new KitButton(studio::clearRoundStyle(Qt::transparent));
    button->setText(text);
    button->setSymbol(QStringLiteral("circle.fill"), EditShowcasePublishView::dotSide);
    button->setFont(
        typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::regular, KerningLevel::narrow));
    button->setLabelPadding(QMarginsF(padding, padding, padding, padding));
    return button;
}

} // namespace

EditShowcasePublishView::EditShowcasePublishView(ShowcaseEditor &editor, Engine &engine, Network &network,
                                                 QWidget *parent)
    : QWidget(parent), editor_(editor), engine_(engine), network_(network),
      public_(visibilityButton(tr("Public"), defaultPadding)), private_(visibilityButton(tr("Private"), 0)),
      publish_(new KitButton(publishStyle(ColorSchemeProvider::shared().scheme())))
{
    auto *visibility = new QHBoxLayout;
    visibility->addWidget(public_);
    visibility->addWidget(private_);
    visibility->addStretch();
    connect(public_, &QAbstractButton::clicked, this, [this] { setPublished(true); });
    connect(private_, &QAbstractButton::clicked, this, [this] { setPublished(false); });

    publish_->setText(tr("Publish Showcase"));
    publish_->setSymbol(QStringLiteral("checkmark.circle.fill"), studio::editorIconSize);
    publish_->setFont(
        typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    publish_->setLabelPadding(QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
    connect(publish_, &QAbstractButton::clicked, this, &EditShowcasePublishView::confirmPublish);

    // rowsLayout_ has no value before this line, so refreshRows() must not run earlier.
    rowsLayout_ = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(visibility);
    layout->addLayout(rowsLayout_);
    layout->addWidget(publish_, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(&network_, &Network::compressorsChanged, this, &EditShowcasePublishView::refreshRows);
    studio::refreshOnChanges(this, editor_, [this] { refresh(); });
    // Both updates run once here, so the view is complete before the first signal arrives.
    refreshRows();
    refresh();
}

void EditShowcasePublishView::setPublished(bool published)
{
    if (!editor_.showcase())
        return;
    // The record is changed as a copy and handed back whole through setShowcase(), leaving its
    // other fields as they were. Without a record there is nothing to change and the click has no
    // effect.
    Showcase::Global record = *editor_.showcase();
    record.micro.published = published;
    editor_.setShowcase(std::move(record));
}

void EditShowcasePublishView::confirmPublish()
{
    const auto &record = editor_.showcase();
    // The button is disabled in these cases too, but this method is public and can be called
    // without it.
    if (!record || editor_.publishing())
        return;
    // Passing both values to one arg() call fills the places in a single pass, so a title that
    // itself contains "%2" is shown literally instead of being replaced by the visibility word.
    const QString message = tr("You are about to publish %1 as %2. Proceed?")
                                .arg(QString::fromStdString(record->micro.title),
                                     record->micro.published ? tr("public") : tr("private"));
    // The toast belongs to the engine and can outlast this view, so the callbacks hold guarded
    // pointers. If the view is gone when the user confirms, the toast is dismissed but nothing is
    // published.
    QPointer<EditShowcasePublishView> self(this);
    QPointer<Engine> engine(&engine_);
    engine_.toast(ToastItem{tr("Please Confirm"), message, QStringLiteral("PelmoxIcon"),
                            [self, engine] {
                                if (engine)
                                    engine->setToast(std::nullopt);
                                if (self)
                                    self->editor_.publish();
                            },
                            [engine] {
                                if (engine)
                                    engine->setToast(std::nullopt);
                            }});
}

void EditShowcasePublishView::refresh()
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    QColor dimmed = app_palette::hierarchyLow().resolved(scheme);
    dimmed.setAlphaF(float(dimmedOpacity));
    // A missing record counts as not published, so Private then gets the accent colour while both
    // buttons are disabled.
    const bool published = editor_.showcase() && editor_.showcase()->micro.published;
    public_->setButtonStyle(studio::clearRoundStyle(published ? studio::accentColor() : dimmed));
    private_->setButtonStyle(studio::clearRoundStyle(published ? dimmed : studio::accentColor()));
    public_->setEnabled(editor_.showcase().has_value());
    private_->setEnabled(editor_.showcase().has_value());
    publish_->setButtonStyle(publishStyle(scheme));
    // Disabling during a publication keeps a second one from being started by a click. Whether the
    // button is visible is left to refreshRows().
    publish_->setEnabled(editor_.showcase() && !editor_.publishing());
}

void EditShowcasePublishView::refreshRows()
{
    // deleteLater() puts the destruction off until control returns to the event loop, while rows_
    // is emptied at once so that compressorRows() stops handing out the old widgets.
    for (CompressorItemView *row : rows_)
        row->deleteLater();
    rows_.clear();
    if (const auto &compressors = network_.compressors())
        for (const auto &compressor : *compressors) {
            auto *row = new CompressorItemView(*compressor);
            rowsLayout_->addWidget(row);
            rows_.push_back(row);
        }
    // Any listed job hides the button, whatever it belongs to. With a missing or empty compressor
    // list no rows are made and the button comes back.
    publish_->setHidden(!rows_.empty());
}

#include "moc_EditShowcasePublishView.cpp"
