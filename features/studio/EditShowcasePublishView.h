#pragma once

#include <QWidget>

#include <vector>

class CompressorItemView;
class Engine;
class KitButton;
class Network;
class QVBoxLayout;
class ShowcaseEditor;

// The publish step: Public or Private, and "Publish Showcase", which asks for confirmation in a toast and then
// publishes. While the publication's compression job is listed its progress row stands in for the button.
class EditShowcasePublishView : public QWidget {
    Q_OBJECT
public:
    static constexpr double dotSide = 6;
    static constexpr double dimmedOpacity = 0.68;

    EditShowcasePublishView(ShowcaseEditor &editor, Engine &engine, Network &network, QWidget *parent = nullptr);

    KitButton *publicButton() const { return public_; }
    KitButton *privateButton() const { return private_; }
    KitButton *publishButton() const { return publish_; }
    const std::vector<CompressorItemView *> &compressorRows() const { return rows_; }

    // Shows the confirmation toast.
    void confirmPublish();

private:
    void setPublished(bool published);
    void refresh();
    void refreshRows();

    ShowcaseEditor &editor_;
    Engine &engine_;
    Network &network_;
    KitButton *public_;
    KitButton *private_;
    KitButton *publish_;
    QVBoxLayout *rowsLayout_;
    std::vector<CompressorItemView *> rows_;
};
