#include "app/shell/NavigationStackView.h"

#include "app/Engine.h"
#include "features/studio/EditShowcaseView.h"
#include "features/studio/ShowcaseEditor.h"

#include "ui-kit/AppPalette.h"

#include "ui-kit/ColorScheme.h"

#include <QLabel>
#include <QPainter>

#include <variant>

namespace {

QLabel *text(const QString &string)
{
    auto *label = new QLabel(string);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

NavigationStackView::NavigationStackView(Engine &engine, QWidget *parent) : QWidget(parent), engine_(engine)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Changes are announced before they are made: the page is read on the next turn.
    connect(&engine_, &InterfaceEngine::changed, this,
            [this] { QMetaObject::invokeMethod(this, &NavigationStackView::refresh, Qt::QueuedConnection); });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this,
            qOverload<>(&QWidget::update));
    refresh();
}

QWidget *NavigationStackView::makeScreen() const
{
    const engine::NavigationViewMode *page = engine_.navigationViewMode();
    if (!page)
        return nullptr;
    using Page = engine::NavigationViewMode;
    if (std::holds_alternative<Page::None>(page->page()))
        return text(tr("Default view"));
    if (std::holds_alternative<Page::UserEdit>(page->page()))
        return text(tr("Edit User"));
    if (const auto *studio = std::get_if<Page::ShowcaseEdit>(&page->page())) {
        Network *network = engine_.network();
        if (!network || !engine_.spatial())
            return nullptr;
        ShowcaseEditor::EditMode mode = ShowcaseEditor::Edit{};
        if (const auto *showcaseID = std::get_if<Uuid>(&studio->mode))
            mode = ShowcaseEditor::Edit{*showcaseID};
        else
            mode = ShowcaseEditor::Create{std::get<Business::Micro>(studio->mode)};
        return new EditShowcaseView(new ShowcaseEditor(std::move(mode), engine_, *network), engine_, *network);
    }
    return nullptr;
}

void NavigationStackView::refresh()
{
    const NavigationPage page = engine_.navigationView();
    if (page == page_)
        return;
    page_ = page;
    if (screen_) {
        screen_->hide();
        screen_->deleteLater();
    }
    screen_ = makeScreen();
    if (screen_) {
        screen_->setParent(this);
        screen_->setGeometry(rect());
        screen_->show();
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, !page_);
    update();
}

void NavigationStackView::paintEvent(QPaintEvent *)
{
    if (!page_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), appPalette::bgOff().resolved(ColorSchemeProvider::shared().scheme()));
}

void NavigationStackView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (screen_)
        screen_->setGeometry(rect());
}
