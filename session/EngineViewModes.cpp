#include "session/EngineViewModes.h"

namespace engine {

namespace {
std::size_t combine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

std::optional<QString> text(const std::optional<std::string> &value)
{
    if (!value)
        return std::nullopt;
    return QString::fromStdString(*value);
}

template <class T, class F>
std::optional<QString> fromLoaded(const Loader<T> &loader, F &&field)
{
    if (!loader || !loader->value())
        return std::nullopt;
    return field(*loader->value());
}

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

std::size_t OnboardMode::hash() const
{
    std::size_t h = combine(0, std::size_t(kind_));
    if (kind_ == Kind::auth)
        h = combine(h, std::size_t(auth_));
    return h;
}

std::size_t BaseViewMode::hash() const
{
    std::size_t h = combine(0, std::size_t(kind_));
    if (kind_ == Kind::main)
        h = combine(h, std::size_t(tab_));
    else if (kind_ == Kind::onboarding)
        h = combine(h, onboard_.hash());
    return h;
}

QString fullName(const User::Micro &micro)
{
    return QString::fromStdString(micro.firstName.value_or(std::string())) + QLatin1Char(' ')
           + QString::fromStdString(micro.lastName.value_or(std::string()));
}

bool NavigationViewMode::showsHeader() const
{
    return std::visit(Overloaded{
                          [](const UserView &) { return true; },
                          [](const UserViewPersonal &) { return true; },
                          [](const BusinessView &) { return true; },
                          [](const BusinessViewPersonal &) { return true; },
                          [](const Markdown &) { return true; },
                          [](const auto &) { return false; },
                      },
                      page_);
}

std::optional<QString> NavigationViewMode::title() const
{
    return std::visit(
        Overloaded{
            [](const ShowcaseView &p) {
                return fromLoaded(p.loader,
                                  [](const Showcase::Global &s) { return QString::fromStdString(s.micro.title); });
            },
            // The studio's title is its showcase's, which the studio itself shows.
            [](const ShowcaseEdit &) -> std::optional<QString> { return std::nullopt; },
            [](const UserView &p) -> std::optional<QString> {
                if (!p.loader || !p.loader->value())
                    return QStringLiteral(" ");
                return fullName(p.loader->value()->micro);
            },
            [](const UserEdit &p) -> std::optional<QString> {
                return QString::fromStdString(p.user.micro.name.value_or(std::string()));
            },
            [](const UserViewPersonal &p) -> std::optional<QString> { return fullName(p.user.micro); },
            [](const BusinessEdit &p) {
                return fromLoaded(
                    p.loader, [](const Business::Personal &b) { return QString::fromStdString(b.micro.displayName); });
            },
            [](const BusinessView &p) {
                return fromLoaded(
                    p.loader, [](const Business::Global &b) { return QString::fromStdString(b.micro.displayName); });
            },
            [](const BusinessViewPersonal &) -> std::optional<QString> { return QStringLiteral("Business Manager"); },
            [](const BusinessCreate &) -> std::optional<QString> { return QStringLiteral("Create Business"); },
            [](const Markdown &p) { return p.title; },
            [](const None &) -> std::optional<QString> { return std::nullopt; },
        },
        page_);
}

std::optional<QString> NavigationViewMode::subtitle() const
{
    return std::visit(
        Overloaded{
            [](const ShowcaseView &p) {
                return fromLoaded(p.loader, [](const Showcase::Global &s) {
                    return QString::fromStdString(s.micro.business.displayName);
                });
            },
            [](const ShowcaseEdit &) -> std::optional<QString> { return QStringLiteral("Showcase Studio"); },
            [](const UserView &p) {
                return fromLoaded(p.loader,
                                  [](const User::Global &u) { return QString::fromStdString(u.micro.username); });
            },
            [](const UserEdit &p) -> std::optional<QString> { return QString::fromStdString(p.user.micro.username); },
            [](const UserViewPersonal &p) -> std::optional<QString> {
                return QString::fromStdString(p.user.micro.username);
            },
            [](const BusinessEdit &p) {
                return fromLoaded(p.loader, [](const Business::Personal &b) { return text(b.micro.legalName); });
            },
            [](const BusinessView &p) {
                return fromLoaded(p.loader, [](const Business::Global &b) { return text(b.micro.legalName); });
            },
            [](const BusinessViewPersonal &p) {
                return fromLoaded(
                    p.loader, [](const Business::Personal &b) { return QString::fromStdString(b.micro.displayName); });
            },
            [](const BusinessCreate &) -> std::optional<QString> { return std::nullopt; },
            [](const Markdown &p) { return p.subtitle; },
            [](const None &) -> std::optional<QString> { return std::nullopt; },
        },
        page_);
}

} // namespace engine
