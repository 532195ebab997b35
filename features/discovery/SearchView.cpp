/*
 * Sends the field's text to the network and turns the answer into clickable rows. Text changes,
 * Return and focus events lead to search(), which either clears the list or asks for hits; the
 * answer comes back later through setResults(), the one place that replaces results_, the row
 * buttons and the visibility of the note. Clicking a row runs open(), which hands the hit to the
 * network and empties the pane.
 */
#include "features/discovery/SearchView.h"

#include "features/discovery/SearchResultView.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroTextFieldStyle.h"

#include <QEvent>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

SearchView::SearchView(Network &network, QWidget *parent)
    : QWidget(parent), network_(network), field_(new QLineEdit), rowsBox_(new QWidget)
{
    field_->setPlaceholderText(tr("Search"));
    field_->setAccessibleName(tr("Search"));
    const auto styleField = [this](ColorScheme scheme) {
        VaroTextFieldStyle{TextStyle::headline, FontWeight::medium, app_palette::hierarchyHigh().resolved(scheme)}
            .apply(*field_);
    };
    styleField(ColorSchemeProvider::shared().scheme());
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, field_, styleField);
    // QLineEdit has no signal for gaining focus, so eventFilter() watches the field's events
    // instead.
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, &SearchView::search);
    connect(field_, &QLineEdit::returnPressed, this, &SearchView::search);

    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    rowsBox_->hide();

    noResults_ = new QLabel(tr("No results"));
    noResults_->setFont(typography::kernedFont(typography::systemFont(TextStyle::body, FontDesign::standard),
                                               FontWeight::light, KerningLevel::narrow));
    const auto styleNote = [this](ColorScheme scheme) {
        QPalette colours = noResults_->palette();
        colours.setColor(QPalette::WindowText, app_palette::hierarchyLow().resolved(scheme));
        noResults_->setPalette(colours);
    };
    styleNote(ColorSchemeProvider::shared().scheme());
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, noResults_, styleNote);
    noResults_->hide();

    // The panel: the blurred backdrop under the field and the rows, clipped to the panel's corners.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    const int inset = int(rawValue(Fibonacci::small));
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(defaultSpacing);
    column->addWidget(field_);
    column->addWidget(rowsBox_);
    column->addWidget(noResults_);
    column->addStretch();

    auto *stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(new BlurView);
    stack->addWidget(content);
    // StackAll keeps the current widget on top, and the first one added is current, so without
    // this the blur would cover the field and the rows.
    content->raise();
    ClipEffect::apply(*this, globalCornerRadius);
    setMaximumSize(maximumWidth, maximumHeight);
}

QSize SearchView::sizeHint() const
{
    // The width is the full 360 whatever the content; the height follows the content up to 480.
    return QSize(maximumWidth, layout()->sizeHint().height()).boundedTo(maximumSize());
}

bool SearchView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        search();
    // The event is only observed: passing it on lets the field handle its own focus change.
    return QWidget::eventFilter(watched, event);
}

void SearchView::search()
{
    const QString query = field_->text();
    if (query.isEmpty()) {
        // An answer still under way for an earlier text is dropped on arrival, unless the field
        // holds that text again by then.
        setResults({}, false);
        return;
    }
    // An answer counts only while the field still holds the text it answers.
    network_.searchShowcases(query, [self = QPointer<SearchView>(this), query](std::vector<SearchResult> hits) {
        // The view may be destroyed before the answer comes, in which case self is null.
        if (self && self->field_->text() == query)
            self->setResults(std::move(hits), true);
    });
}

void SearchView::setResults(std::vector<SearchResult> results, bool answered)
{
    results_ = std::move(results);
    // Clearing the list passes answered as false, so an empty field does not read as a search
    // without hits.
    noResults_->setVisible(answered && results_.empty());
    // Fresh rows for every answer, each made from its current hit.
    for (KitButton *row : rows_) {
        // Later: the clicked row may be the one still delivering its click.
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    // results_ keeps every hit and only the rows stop at ten: 25 hits give 25 results and 10
    // buttons.
    const std::size_t shown = std::min(results_.size(), maximumRows);
    for (std::size_t i = 0; i < shown; ++i) {
        auto *row = new KitButton(TeraButtonCellStyle(globalSmallCornerRadius), rowsBox_);
        auto *label = new QVBoxLayout(row);
        label->setContentsMargins(0, 0, 0, 0);
        label->addWidget(new SearchResultView(results_[i]));
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Reached by Tab; a click leaves the field focused, so it does not search again.
        row->setFocusPolicy(Qt::TabFocus);
        // The hit is captured by value because open() causes results_ to be replaced while its
        // reference is still in scope.
        connect(row, &QAbstractButton::clicked, this, [this, hit = results_[i]] { open(hit); });
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
    rowsBox_->setVisible(shown > 0);
    updateGeometry();
}

void SearchView::open(const SearchResult &hit)
{
    network_.openSearchResult(hit);
    setResults({}, false);
    // A field that held text now triggers search() through textChanged, which finds it empty and
    // clears the list once more.
    field_->clear();
}

#include "moc_SearchView.cpp"
