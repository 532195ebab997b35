#pragma once

#include <QWidget>

class QLabel;

// The signed-in user's card at the head of the feed: "Good <time of day>, <first name>", "Let's jump
// in to something." and a slot for the business actions panel, on a rounded card.
class GreetingCard : public QWidget {
    Q_OBJECT
public:
    GreetingCard(const QString &timeOfDay, const QString &firstName, QWidget *parent = nullptr);

    QString greetingText() const;
    // Holds the business actions panel.
    QWidget *businessActionsSlot() const { return slot_; }
    // The height the card needs at its contents' natural size, with a business actions panel that high.
    static double naturalHeight(int actionsHeight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *greeting_;
    QWidget *slot_;
};
