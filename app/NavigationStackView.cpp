#include "app/NavigationStackView.h"

#include "session/Engine.h"
#include "features/business/CreateBusinessView.h"
#include "features/business/EditBusinessView.h"
#include "features/business/GlobalBusinessView.h"
#include "features/business/PersonalBusinessView.h"
#include "features/account/UserView.h"
#include "features/studio/EditShowcaseView.h"
#include "features/studio/ShowcaseEditor.h"
#include "features/viewer/ShowcaseView.h"
#include "widgets/MarkdownView.h"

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
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, qOverload<>(&QWidget::update));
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
    Network *network = engine_.network();
    if (!network)
        return nullptr;
    Engine &engine = engine_;
    Spatial *spatial = engine_.spatial();
    return std::visit(
        [&](const auto &mode) -> QWidget * {
            using Mode = std::decay_t<decltype(mode)>;
            if constexpr (std::is_same_v<Mode, Page::ShowcaseView>) {
                return spatial ? new ShowcaseView(engine, *network, *spatial, mode.loader) : nullptr;
            } else if constexpr (std::is_same_v<Mode, Page::ShowcaseEdit>) {
                if (!spatial)
                    return nullptr;
                // The editor is the page's: back to the studio, it is as it was left.
                auto editor = mode.editor.template obtain<ShowcaseEditor>([&] {
                    ShowcaseEditor::EditMode editMode = ShowcaseEditor::Edit{};
                    if (const auto *showcaseID = std::get_if<Uuid>(&mode.mode))
                        editMode = ShowcaseEditor::Edit{*showcaseID};
                    else
                        editMode = ShowcaseEditor::Create{std::get<Business::Micro>(mode.mode)};
                    return std::make_shared<ShowcaseEditor>(std::move(editMode), engine, *network);
                });
                return new EditShowcaseView(std::move(editor), engine, *network);
            } else if constexpr (std::is_same_v<Mode, Page::UserView>) {
                return new UserView(mode.loader, *network, engine);
            } else if constexpr (std::is_same_v<Mode, Page::UserViewPersonal>) {
                return new UserView(std::make_shared<NetworkLoader<User::Global>>(mode.user.global), *network, engine);
            } else if constexpr (std::is_same_v<Mode, Page::BusinessView>) {
                return new GlobalBusinessView(mode.loader, *network);
            } else if constexpr (std::is_same_v<Mode, Page::BusinessViewPersonal>) {
                return new PersonalBusinessView(mode.loader, *network);
            } else if constexpr (std::is_same_v<Mode, Page::BusinessEdit>) {
                return new EditBusinessView(mode.loader, *network, engine);
            } else if constexpr (std::is_same_v<Mode, Page::BusinessCreate>) {
                return new CreateBusinessView(*network, engine);
            } else if constexpr (std::is_same_v<Mode, Page::Markdown>) {
                return new MarkdownView(mode.text, engine);
            } else {
                return nullptr;
            }
        },
        page->page());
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
    painter.fillRect(rect(), app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme()));
}

void NavigationStackView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (screen_)
        screen_->setGeometry(rect());
}

#include "moc_NavigationStackView.cpp"
