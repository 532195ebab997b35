#pragma once

#include "records/Showcase.h"
#include "ui-kit/ColorScheme.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class KitButton;
class Network;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class ShowcaseEditor;

// The metadata step: title, website, description, the five building facts and the owning business, each written
// straight into the editor's record. Facts take numbers in the user's locale; baths, square feet and floors keep
// their decimals. Empty while the editor has no record.
class EditShowcaseMetaView : public QWidget {
    Q_OBJECT
public:
    enum class Fact { beds, baths, sqft, floors, garages };
    static constexpr int descriptionMinHeight = 60;
    static constexpr int descriptionMaxHeight = 360;

    EditShowcaseMetaView(ShowcaseEditor &editor, Network &network, QWidget *parent = nullptr);

    QLineEdit *titleField() const { return title_; }
    QLabel *requiredMarker() const { return required_; }
    QLineEdit *websiteField() const { return website_; }
    QPlainTextEdit *descriptionEditor() const { return description_; }
    QLineEdit *factField(Fact fact) const { return facts_[std::size_t(fact)]; }
    KitButton *ownerButton() const { return owner_; }
    // The owner list, open while the popover shows.
    QWidget *ownerPopover() const { return popover_; }

    // The text a stored fact is shown as, and the value a committed text stands for (none when empty or
    // unreadable; whole numbers for beds and garages).
    static QString factText(Fact fact, const Showcase::Micro &micro);
    static bool storeFact(Fact fact, const QString &text, Showcase::Micro &micro);

private:
    void edit(const std::function<void(Showcase::Micro &)> &change);
    void toggleOwners();
    void refresh();
    void refreshOwner();

    ShowcaseEditor &editor_;
    Network &network_;
    QWidget *content_;
    QLineEdit *title_;
    QLabel *required_;
    QLineEdit *website_;
    QPlainTextEdit *description_;
    std::array<QLineEdit *, 5> facts_{};
    KitButton *owner_;
    QVBoxLayout *ownerLayout_;
    QWidget *popover_ = nullptr;
    std::optional<Business::Micro> shownOwner_;
    ColorScheme ownerScheme_ = ColorScheme::light; // the cell takes its colours when it is made
};
