/*
 * Builds a member's dashboard from a loaded business: a bar with the storage text and an edit
 * button over the public body. The constructor hands SchemePage a function that makes a
 * LoaderView; once the record is there, the inner function stacks bar and body in one column. The
 * bar's colours are resolved while its widgets are made, so a scheme change reaches them only
 * through SchemePage's rebuild.
 */
#include "features/business/PersonalBusinessView.h"

#include "features/business/BusinessLook.h"
#include "features/business/BusinessView.h"

#include "session/Constants.h"
#include "session/Network.h"
#include "widgets/loading/LoaderView.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ByteCountFormatter.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace business_look;

namespace {

constexpr double storageOpacity = 0.68;

// Resolves the accent for the scheme in force at the call and stores a plain colour, so a style
// made earlier keeps the old scheme's accent until the bar is made anew.
VaroButtonStyle editStyle()
{
    const double xxSmall = rawValue(Fibonacci::xxSmall);
    return VaroButtonStyle({.accent = app_palette::hierarchyHigh().resolved(ColorSchemeProvider::shared().scheme()),
                            .backgroundColor = QColor(Qt::transparent),
                            .borderRadius = xxSmall,
                            .cornerRadius = rawValue(Fibonacci::large),
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, xxSmall)});
}

// The returned widget has no parent yet; the page's column takes ownership when it is added.
QWidget *bar(const Business::Personal &business, Network &network)
{
    auto *bar = new BlurView;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(defaultPadding, 0, defaultPadding, 0);
    row->addStretch(1);
    auto *stack = new QVBoxLayout;
    stack->setSpacing(0);
    QColor storageColor = app_palette::blueAccent().resolved(ColorSchemeProvider::shared().scheme());
    storageColor.setAlphaF(storageOpacity);
    auto *storage = new QLabel(PersonalBusinessView::storageText(business));
    storage->setObjectName(QStringLiteral("storage"));
    storage->setFont(kerned(TextStyle::headline, FontWeight::light));
    QPalette palette = storage->palette();
    palette.setColor(QPalette::WindowText, storageColor);
    storage->setPalette(palette);
    stack->addWidget(storage, 0, Qt::AlignRight);
    auto *edit = new KitButton(editStyle());
    edit->setObjectName(QStringLiteral("editBusiness"));
    edit->setSymbol(QStringLiteral("pencil.circle.fill"), typography::pixelSize(TextStyle::body));
    edit->setText(QObject::tr("Edit Business"));
    edit->setFont(kerned(TextStyle::body, FontWeight::regular));
    edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    edit->setToolTip(QObject::tr("Edit Business (Ctrl+E)"));
    // Without an identity the business cannot be opened for editing.
    edit->setEnabled(business.micro.id.has_value());
    // The identity is captured by value because the business is only a reference for the length of
    // this call. The test in the handler repeats the rule of the disabled state, so an empty
    // identity is never dereferenced.
    QObject::connect(edit, &KitButton::clicked, edit, [network = QPointer(&network), id = business.micro.id] {
        if (network && id)
            network->openPrivateBusiness(*id);
    });
    stack->addWidget(edit, 0, Qt::AlignRight);
    row->addLayout(stack);
    return bar;
}

} // namespace

PersonalBusinessView::PersonalBusinessView(engine::Loader<Business::Personal> loader, Network &network, QWidget *parent)
    : SchemePage(parent), loader_(std::move(loader))
{
    setContent([loader = loader_.get(), network = QPointer(&network)] {
        return new LoaderView<Business::Personal>(
            *loader, Constants::samplePersonalBusiness(), [loader, network](const Business::Personal &) -> QWidget * {
                // Reads the loader and not the argument, which can be the sample record; with the
                // argument, sample figures would show beside an edit button bound to the sample's
                // identity.
                if (!loader->value() || !network)
                    return new QLabel(tr("Loading"));
                auto *page = new QWidget;
                auto *column = new QVBoxLayout(page);
                // The bar stands below the window's top bar, which the public page's body clears by its padding.
                column->setContentsMargins(0, int(globalPageTopPadding), 0, 0);
                column->setSpacing(0);
                column->addWidget(bar(*loader->value(), *network));
                // The body gets the public part of the personal record. Its true flag drops the
                // top padding, which the column's margin already supplies, and the stretch of 1
                // gives it the height the bar leaves.
                column->addWidget(new BusinessView(loader->value()->global(), true, *network), 1);
                return page;
            });
    });
}

QString PersonalBusinessView::storageText(const Business::Personal &business)
{
    // A business without a byte count reads as zero bytes used, not as an empty label. The leading
    // space belongs to the translated suffix, so a translation must keep it.
    return byte_count::fileSize(business.totalBytesUsed.value_or(0)) + tr(" Used");
}

#include "moc_PersonalBusinessView.cpp"
