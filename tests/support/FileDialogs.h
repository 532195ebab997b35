#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QList>

// The file dialogs on screen, in the order of the application's top-level widgets.
inline QList<QFileDialog *> openFileDialogs()
{
    QList<QFileDialog *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            dialogs << dialog;
    return dialogs;
}
