#pragma once

#include "service/account/InterfaceEngine.h"
#include "service/NetworkLoader.h"

#include "records/Business.h"
#include "records/Showcase.h"
#include "records/User.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

// What the main window shows: the base view (the main interface on a tab, onboarding, loading) and
// the page stacked over it.
namespace engine {

enum class MainViewMode { curation, showcases, businesses, map, personal };

// `register` is a C++ keyword; the case is spelled register_.
enum class AuthMode { register_, login, requestPasswordResetCode, requestPasswordReset };

class OnboardMode {
public:
    enum class Kind { auth, onboarding };

    static OnboardMode auth(AuthMode mode) { return OnboardMode(Kind::auth, mode); }
    static OnboardMode onboarding() { return OnboardMode(Kind::onboarding, AuthMode::register_); }

    Kind kind() const { return kind_; }
    AuthMode authMode() const { return auth_; } // meaningful for auth only

    friend bool operator==(const OnboardMode &a, const OnboardMode &b)
    {
        return a.kind_ == b.kind_ && (a.kind_ != Kind::auth || a.auth_ == b.auth_);
    }
    std::size_t hash() const;

private:
    OnboardMode(Kind kind, AuthMode auth) : kind_(kind), auth_(auth) {}
    Kind kind_;
    AuthMode auth_;
};

class BaseViewMode : public BaseViewRepresentable {
public:
    enum class Kind { main, onboarding, loading };

    static BaseViewMode main(MainViewMode tab) { return BaseViewMode(Kind::main, tab, OnboardMode::onboarding()); }
    static BaseViewMode onboarding(OnboardMode mode)
    {
        return BaseViewMode(Kind::onboarding, MainViewMode::curation, mode);
    }
    static BaseViewMode loading()
    {
        return BaseViewMode(Kind::loading, MainViewMode::curation, OnboardMode::onboarding());
    }

    Kind kind() const { return kind_; }
    MainViewMode tab() const { return tab_; }                   // meaningful for main only
    const OnboardMode &onboardMode() const { return onboard_; } // meaningful for onboarding only

    friend bool operator==(const BaseViewMode &a, const BaseViewMode &b)
    {
        if (a.kind_ != b.kind_)
            return false;
        switch (a.kind_) {
        case Kind::main:
            return a.tab_ == b.tab_;
        case Kind::onboarding:
            return a.onboard_ == b.onboard_;
        case Kind::loading:
            return true;
        }
        return false;
    }
    std::size_t hash() const;

private:
    BaseViewMode(Kind kind, MainViewMode tab, OnboardMode onboard) : kind_(kind), tab_(tab), onboard_(onboard) {}
    Kind kind_;
    MainViewMode tab_;
    OnboardMode onboard_;
};

template <class T>
using Loader = std::shared_ptr<NetworkLoader<T>>;

// The view model a page keeps for its screens: the first screen of the page makes it, and every later screen of the
// same page (back to it from another page) takes it up again. Copies of the page share it; it lives as long as the
// last copy of the page or the last screen holding it.
class PageModel {
public:
    // The model of the page, made by make() when the page has none yet.
    template <class Model, class Make>
    std::shared_ptr<Model> obtain(Make &&make) const
    {
        if (std::shared_ptr<Model> model = get<Model>())
            return model;
        std::shared_ptr<Model> made = make();
        *held_ = made;
        return made;
    }
    // Null until a screen has made it.
    template <class Model>
    std::shared_ptr<Model> get() const
    {
        return std::dynamic_pointer_cast<Model>(*held_);
    }

private:
    std::shared_ptr<std::shared_ptr<QObject>> held_ = std::make_shared<std::shared_ptr<QObject>>();
};

// A page stacked over the main interface. Loader payloads are shared: every copy of a page observes
// the same loader.
class NavigationViewMode : public NavigationViewRepresentable {
public:
    struct ShowcaseView {
        Loader<Showcase::Global> loader;
    };
    // The studio: editing the showcase with this id, or creating one for this business, with its editor.
    struct ShowcaseEdit {
        std::variant<Uuid, Business::Micro> mode;
        PageModel editor;
    };
    struct UserView {
        Loader<User::Global> loader;
    };
    struct UserEdit {
        User::Personal user;
    };
    struct UserViewPersonal {
        User::Personal user;
    };
    struct BusinessEdit {
        Loader<Business::Personal> loader;
    };
    struct BusinessView {
        Loader<Business::Global> loader;
    };
    struct BusinessViewPersonal {
        Loader<Business::Personal> loader;
    };
    struct BusinessCreate {};
    struct Markdown {
        QString text;
        std::optional<QString> title;
        std::optional<QString> subtitle;
    };
    struct None {};

    using Page = std::variant<ShowcaseView, ShowcaseEdit, UserView, UserEdit, UserViewPersonal, BusinessEdit,
                              BusinessView, BusinessViewPersonal, BusinessCreate, Markdown, None>;

    explicit NavigationViewMode(Page page) : page_(std::move(page)) {}

    const Page &page() const { return page_; }

    // With a header the back action steps back in the history; without one it closes the page.
    bool showsHeader() const;
    bool stepsBackInHistory() const override { return showsHeader(); }
    std::optional<QString> title() const override;
    std::optional<QString> subtitle() const override;

private:
    Page page_;
};

// First name, a space, last name; missing names count as empty.
QString fullName(const User::Micro &micro);

} // namespace engine

template <>
struct std::hash<engine::BaseViewMode> {
    std::size_t operator()(const engine::BaseViewMode &m) const noexcept { return m.hash(); }
};
template <>
struct std::hash<engine::OnboardMode> {
    std::size_t operator()(const engine::OnboardMode &m) const noexcept { return m.hash(); }
};
