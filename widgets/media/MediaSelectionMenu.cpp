/*
 * Turns a caller's widget into the face of a button and hands each click to the completion.
 */
#include "widgets/media/MediaSelectionMenu.h"

#include "ui-kit/FormControls.h"

#include <QApplication>
#include <QVBoxLayout>

MediaSelectionMenu::MediaSelectionMenu(Completion completionType, QWidget *content, QWidget *parent)
    : KitButton(form_controls::actionStyle(QApplication::palette().color(QPalette::WindowText)), parent),
      completionType_(std::move(completionType)), content_(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_->setParent(this);
    // Lets presses pass through the content, which covers the button and could otherwise take them
    // before the button sees a click.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(content_);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (completionType_)
            completionType_(MediaSelectionCompletionType::files);
    });
}

// The content's layout sets the size, but in neither dimension below the button's own hint.
QSize MediaSelectionMenu::sizeHint() const
{
    return layout()->sizeHint().expandedTo(KitButton::sizeHint());
}

#include "moc_MediaSelectionMenu.cpp"
