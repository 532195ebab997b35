/*
 * Keeps one child widget made by a stored function. The scheme signal and setContent() both end in
 * rebuild(), which deletes the old child before making the next.
 */
#include "features/business/SchemePage.h"

#include "ui-kit/ColorScheme.h"

#include <QVBoxLayout>

SchemePage::SchemePage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &SchemePage::rebuild);
}

void SchemePage::setContent(Make make)
{
    make_ = std::move(make);
    rebuild();
}

void SchemePage::rebuild()
{
    // A scheme change before setContent() finds no function and leaves the page empty.
    if (!make_)
        return;
    delete content_;
    content_ = make_();
    layout()->addWidget(content_);
}

#include "moc_SchemePage.cpp"
