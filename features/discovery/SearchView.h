#pragma once

#include "records/SearchResult.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class KitButton;
class Network;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The search pane of the top bar: a "Search" field over the rows of at most ten hits, on a
// translucent rounded panel. Every edit, focus change and Return sends the text to the service (an
// empty text clears the list instead); a clicked hit opens its page and clears field and list.
// Only the answer for the text in the field when it arrives is shown; an answer without hits reads
// "No results".
class SearchView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 360;
    static constexpr int maximumHeight = 480;
    static constexpr std::size_t maximumRows = 10;

    explicit SearchView(Network &network, QWidget *parent = nullptr);

    QLineEdit *field() const { return field_; }
    const std::vector<SearchResult> &results() const { return results_; }
    // The row buttons in order; one per shown hit.
    const std::vector<KitButton *> &rows() const { return rows_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    // The rows of results; answered: they are the service's answer, so none says "No results".
    void setResults(std::vector<SearchResult> results, bool answered);
    void open(const SearchResult &hit);

    Network &network_;
    QLineEdit *field_;
    QWidget *rowsBox_;
    QVBoxLayout *rowsLayout_;
    QLabel *noResults_;
    std::vector<SearchResult> results_;
    std::vector<KitButton *> rows_;
};
