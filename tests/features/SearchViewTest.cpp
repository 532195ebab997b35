/*
 * Types into a search field and checks the requests sent, the rows listed and what becomes of late
 * answers. The fixture shows one view, focuses its field and offers type, which waits until the
 * service has seen a request for each character. Answers come later, so tests wait for the rows
 * or, for an answer that must be ignored, for its reply. Delayed replies make an older text's
 * answer arrive after a newer one's.
 */
#include "tests/features/DiscoveryFixtures.h"

#include "features/discovery/SearchResultView.h"
#include "features/discovery/SearchView.h"

#include "ui-kit/KitButton.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

class SearchViewTest : public DiscoveryHarness {
protected:
    SearchViewTest()
    {
        // The view is given its largest size, so the size itself leaves room for the full list.
        view.resize(SearchView::maximumWidth, SearchView::maximumHeight);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Typing happens in the focused field of the active window.
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        // Focus is requested only once the window is active, and waited for, since the tests
        // depend on the field gaining and losing it.
        view.field()->setFocus();
        EXPECT_TRUE(waitFor([&] { return view.field()->hasFocus(); }));
    }

    std::vector<std::string> searches() const { return log("/search/"); }

    // Types text and waits until its request reached the service.
    void type(const QString &text)
    {
        // Each character sends its own request, so typing ab onto an empty field waits for two: a
        // and ab. Only their arrival is awaited, not the answers. The service must not be sent
        // other searches meanwhile, as the count has to match exactly.
        const std::size_t before = searches().size();
        QTest::keyClicks(view.field(), text);
        ASSERT_TRUE(waitFor([&] { return searches().size() == before + std::size_t(text.size()); }));
    }

    QStringList rowTitles() const
    {
        QStringList out;
        // Titles are read from the row widgets in their order, so they show what is listed and not
        // just what the view holds as results.
        for (KitButton *row : view.rows())
            out << row->findChild<SearchResultView *>()->titleText();
        return out;
    }

    SearchView view{*network};
};

TEST_F(SearchViewTest, EachKeystrokeSendsTheTextAndClearingSendsNothing)
{
    service.on("GET", "/search/a", TestService::Reply::json(hits::list({hits::showcase(1), hits::showcase(2)})));
    service.on("GET", "/search/ab", TestService::Reply::json(hits::list({hits::showcase(3)})));
    service.on("GET", "/search/z", TestService::Reply::json("[]"));
    type(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return rowTitles() == QStringList{"Loft 1", "Loft 2"}; }));
    // Added to the a already in the field, so the request is for ab.
    type(QStringLiteral("b"));
    ASSERT_TRUE(waitFor([&] { return rowTitles() == QStringList{"Loft 3"}; }));

    view.field()->selectAll();
    QTest::keyClick(view.field(), Qt::Key_Backspace);
    // Checked without a wait: clearing the field empties the list itself and does not depend on an
    // answer.
    EXPECT_TRUE(view.rows().empty()) << "emptied at once";
    EXPECT_TRUE(view.results().empty());
    // The next text's request is the next one the service sees.
    type(QStringLiteral("z"));
    // The full log shows that neither the selection nor the backspace sent a request of its own.
    EXPECT_EQ(searches(), (std::vector<std::string>{"GET /search/a", "GET /search/ab", "GET /search/z"}));
    EXPECT_EQ(service.requestsTo("/search/ab").front().header("authorization"), "Bearer tok-123");
}

TEST_F(SearchViewTest, FocusAndReturnOnAnEmptyFieldSendNothing)
{
    service.on("GET", "/search/q", TestService::Reply::json("[]"));
    // Return, loss of focus and its return are each tried on the empty field; the exact log after
    // typing q would reveal a request from one of them.
    QTest::keyClick(view.field(), Qt::Key_Return);
    view.field()->clearFocus();
    view.field()->setFocus();
    type(QStringLiteral("q"));
    EXPECT_EQ(searches(), std::vector<std::string>{"GET /search/q"});

    // With text in it, leaving the field and Return each search again.
    view.field()->clearFocus();
    ASSERT_TRUE(waitFor([&] { return searches().size() == 2; }));
    // The key is sent straight to the field, although the line above took its focus away.
    QTest::keyClick(view.field(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return searches().size() == 3; }));
}

TEST_F(SearchViewTest, FifteenHitsListTheFirstTen)
{
    std::vector<std::string> fifteen;
    QStringList firstTen;
    for (int n = 1; n <= 15; ++n) {
        fifteen.push_back(hits::showcase(n));
        if (n <= 10)
            firstTen << QStringLiteral("Loft %1").arg(n);
    }
    service.on("GET", "/search/l", TestService::Reply::json(hits::list(fifteen)));
    type(QStringLiteral("l"));
    // The results keep all fifteen hits; the limit of ten applies to the rows alone.
    ASSERT_TRUE(waitFor([&] { return view.results().size() == 15; }));
    EXPECT_EQ(rowTitles(), firstTen);
    // The list must not ask for more height than the view's maximum, even when it is full.
    EXPECT_LE(view.sizeHint().height(), SearchView::maximumHeight);
}

TEST_F(SearchViewTest, ClickingAHitOpensItAndALateAnswerNeverBringsTheListBack)
{
    // The answer for "a" arrives after the one for "ab" and after the click.
    TestService::Reply late = TestService::Reply::json(hits::list({hits::showcase(1), hits::showcase(2)}));
    // Long enough for the answer to ab to be listed and clicked first; the reply to a then arrives
    // when the field is already empty.
    late.delay = std::chrono::milliseconds(400);
    service.on("GET", "/search/a", late);
    service.on("GET", "/search/ab", TestService::Reply::json(hits::list({hits::showcase(3), hits::user("ingrid")})));
    service.on("GET", "/showcase/" + hits::showcaseID(3), TestService::Reply::json("{}", 404));
    type(QStringLiteral("ab"));
    ASSERT_TRUE(waitFor([&] { return rowTitles() == QStringList{"Loft 3", "ingrid"}; }));

    // The click does three things at once: it empties the field, clears the rows and sends the
    // request for the hit, whose answer plays no part here.
    QTest::mouseClick(view.rows().front(), Qt::LeftButton);
    EXPECT_TRUE(view.field()->text().isEmpty());
    EXPECT_TRUE(view.rows().empty());
    ASSERT_TRUE(waitFor([&] { return !log("/showcase/").empty(); }));
    EXPECT_EQ(log("/showcase/"), std::vector<std::string>{"GET /showcase/" + hits::showcaseID(3)});

    // Without this wait the checks below would pass before the late answer had any chance to fill
    // the list again.
    ASSERT_TRUE(waitForReply("/search/a"));
    EXPECT_TRUE(view.rows().empty());
    EXPECT_TRUE(view.results().empty());
    // Both went out at once: the service may see them in either order.
    auto sent = searches();
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"GET /search/a", "GET /search/ab"}));
}

TEST_F(SearchViewTest, AnAnswerForAnEarlierTextIsDropped)
{
    TestService::Reply late = TestService::Reply::json(hits::list({hits::showcase(1)}));
    late.delay = std::chrono::milliseconds(400);
    service.on("GET", "/search/a", late);
    service.on("GET", "/search/ab", TestService::Reply::json(hits::list({hits::showcase(2)})));
    type(QStringLiteral("ab"));
    // The newer answer is awaited first and the delayed one second, so the rows are read when both
    // have been handed on. Loft 1 would mean that the older text's answer had won.
    ASSERT_TRUE(waitForReply("/search/ab"));
    ASSERT_TRUE(waitForReply("/search/a"));
    EXPECT_EQ(rowTitles(), QStringList{"Loft 2"});
}

// An answer without hits says so; hits or an emptied field take the note away.
TEST_F(SearchViewTest, AnAnswerWithoutHitsReadsNoResults)
{
    service.on("GET", "/search/z", TestService::Reply::json("[]"));
    service.on("GET", "/search/l", TestService::Reply::json(hits::list({hits::showcase(1)})));
    // The note is found by its text among the view's labels, and it must be visible: a hidden
    // label with the same words does not count.
    const auto noted = [&] {
        const QList<QLabel *> labels = view.findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(),
                           [](const QLabel *label) { return label->isVisible() && label->text() == "No results"; });
    };
    EXPECT_FALSE(noted()) << "nothing asked yet";
    type(QStringLiteral("z"));
    ASSERT_TRUE(waitFor(noted));
    view.field()->selectAll();
    QTest::keyClick(view.field(), Qt::Key_Backspace);
    // Read at once after the backspace, so the note must go with the text and not with a later
    // answer.
    EXPECT_FALSE(noted()) << "an empty field asks nothing";
    type(QStringLiteral("l"));
    ASSERT_TRUE(waitFor([&] { return rowTitles() == QStringList{"Loft 1"}; }));
    // Read once the hit is listed, which shows that the rows and the note are not on display
    // together.
    EXPECT_FALSE(noted());
}
