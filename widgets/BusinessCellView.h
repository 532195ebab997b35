#pragma once

#include <QWidget>

namespace Business {
struct Micro;
}
namespace imaging {
class RemoteImage;
} // namespace imaging
class QLabel;

// One business in a line: its logo in a 24-point circle (a building symbol until it loads, or when it has none or
// cannot load), its display name and, beneath, its legal name when it has one.
class BusinessCellView : public QWidget {
    Q_OBJECT
public:
    static constexpr int logoSide = 24;

    struct Style {
        int logoSide = BusinessCellView::logoSide;
        bool mediumName = false; // the display name in hierarchyMedium instead of hierarchyHigh
    };

    explicit BusinessCellView(const Business::Micro &business, QWidget *parent = nullptr);
    BusinessCellView(const Business::Micro &business, Style style, QWidget *parent = nullptr);

    const imaging::RemoteImage &logo() const { return *logo_; }
    QString displayNameText() const;
    // Empty when the cell shows no legal name.
    QString legalNameText() const;

private:
    imaging::RemoteImage *logo_;
    QLabel *displayName_;
    QLabel *legalName_;
};
