// What the view draws and how it takes a person's mouse: the pixels of its
// surface at the places and in the colours of the display's layout.
#include "ui_test_support.h"

using namespace dolmaro;
using namespace dolmaro::ui;
using namespace dolmaro::ui::testing;

class BoardViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(settingsDir_); }

    void opening() {
        Program program;
        const CbrelkoView& view = program.view();
        // Grid lines at 20, 60, ..., 340, their end points left out.
        QCOMPARE(Pixel(view, 20, 20), kBlack);
        QCOMPARE(Pixel(view, 339, 340), kBlack);
        QCOMPARE(Pixel(view, 340, 339), kBlack);
        QCOMPARE(Pixel(view, 340, 340), kWhite);
        QCOMPARE(Pixel(view, 30, 30), kWhite);
        // The discs of round 0: D4 and E5 green, E4 and D5 red, each in the
        // square's rectangle inset by 6 with a black outline.
        const struct {
            int column, row;
            QRgb colour;
        } discs[] = {{3, 3, kGreen}, {4, 4, kGreen}, {4, 3, kRed}, {3, 4, kRed}};
        for (const auto& disc : discs) {
            const EllipseProbe probe = ProbeEllipse(view, disc.column, disc.row, kDiscInset);
            QCOMPARE(probe.outside, kWhite);
            QCOMPARE(probe.edge, kBlack);
            QCOMPARE(probe.centre, disc.colour);
        }
        // A disc's pixels fill the square's rectangle inset by 6 on the left
        // and top and by 7 on the right and bottom: D4 runs from 146 to 172.
        QCOMPARE(NonWhiteBox(view, 3, 3), QRect(QPoint(146, 146), QPoint(172, 172)));
        // Labels in red: A at (30, 0), H at (310, 0), 1 at (5, 30), 8 at (5, 310).
        for (const QPoint& label : {QPoint(30, 0), QPoint(310, 0), QPoint(5, 30), QPoint(5, 310)})
            QVERIFY2(AreaHasColour(view, QRect(label, QSize(10, 13)), kRed), qPrintable(QString::number(label.x())));
        QVERIFY(AreaHasColour(view, QRect(433, 20, 25, 13), kRed));      // "RED:"
        QVERIFY(AreaHasColour(view, QRect(415, 40, 40, 13), kGreen));    // "GREEN:"
        QVERIFY(AreaHasColour(view, QRect(365, 20, 15, 13), 0x646464));  // "[2]"
        QVERIFY(AreaHasColour(view, QRect(350, 20, 8, 13), kBlack));     // RED to move
        QVERIFY(!AreaHasColour(view, QRect(350, 40, 8, 13), kBlack));
        QVERIFY(AreaHasColour(view, QRect(370, 65, 80, 13), kBlack));   // "Round nr.: 0 of 2"
        QVERIFY(AreaHasColour(view, QRect(370, 100, 30, 13), kBlack));  // "Moves"
        QVERIFY(!AreaHasColour(view, QRect(370, 115, 60, 30), kRed));   // no moves yet
    }

    // "Play single move" shows the legal squares of RED; hovering one draws
    // the hover disc; leaving it for an occupied square takes the disc away
    // and leaves that square's marker.
    void legalMarkersAndHover() {
        Program program;
        CbrelkoView& view = program.view();
        program.Key(Qt::Key_S);
        for (const QPoint& square : {QPoint(3, 2), QPoint(2, 3), QPoint(5, 4), QPoint(4, 5)}) {
            const EllipseProbe probe = ProbeEllipse(view, square.x(), square.y(), kLegalMarkInset);
            QCOMPARE(probe.outside, kWhite);
            QCOMPARE(probe.edge, kBlack);
            QCOMPARE(probe.centre, kRed);
        }
        QCOMPARE(NonWhiteBox(view, 3, 2), QRect(QPoint(156, 116), QPoint(162, 122)));
        QCOMPARE(ProbeEllipse(view, 4, 2, kLegalMarkInset).centre, kWhite);  // E3 is not legal for RED

        QTest::mouseMove(&view, SquareCentre(3, 2));
        EllipseProbe hover = ProbeEllipse(view, 3, 2, kHoverInset);
        QCOMPARE(hover.outside, kWhite);
        QCOMPARE(hover.edge, kBlack);
        QCOMPARE(hover.centre, kRed);
        QCOMPARE(NonWhiteBox(view, 3, 2), QRect(QPoint(153, 113), QPoint(165, 125)));
        QCOMPARE(program.referee().human.hoverRow, 2);

        QTest::mouseMove(&view, SquareCentre(3, 3));  // D4, occupied
        QCOMPARE(program.referee().human.hoverRow, -1);
        hover = ProbeEllipse(view, 3, 2, kHoverInset);
        QCOMPARE(hover.edge, kWhite);
        QCOMPARE(NonWhiteBox(view, 3, 2), QRect(QPoint(156, 116), QPoint(162, 122)));
    }

    // Where a click lands: the margins map onto column 0 and row 0 (no range
    // check); a second click before the turn takes the first is ignored.
    void clicksRecordTheSquare() {
        const struct {
            QPoint point;
            int row, column;
        } cases[] = {{{5, 100}, 2, 0}, {{345, 100}, 2, 8}, {{100, 5}, 0, 2}, {{339, 339}, 7, 7}, {{20, 20}, 0, 0}};
        for (const auto& c : cases) {
            const MoveCoord square = CbrelkoView::PointToSquare(c.point);
            QCOMPARE(square.row, c.row);
            QCOMPARE(square.column, c.column);
        }
        Program program;
        ClickSquare(program.view(), 3, 2);
        ClickSquare(program.view(), 2, 3);
        QVERIFY(program.referee().human.humanMoveReady[0]);
        QCOMPARE(program.referee().human.pendingHumanMove[0].column, 3);
        program.Key(Qt::Key_S);
        QCOMPARE(program.match().moveHistory.size(), std::size_t{1});
        QCOMPARE(program.match().moveHistory[0].column, 3);
    }

    // A move redraws only the changed squares and the side panel: no full
    // repaint, the placed and the turned disc red, the counts and the
    // side-to-move marker updated, the move listed.
    void aMoveRedrawsOnlyWhatChanged() {
        Program program;
        CbrelkoView& view = program.view();
        const int repaints = view.fullRepaintCount();
        ClickSquare(view, 3, 2);
        program.Key(Qt::Key_S);
        QCOMPARE(view.fullRepaintCount(), repaints);
        QCOMPARE(ProbeEllipse(view, 3, 2, kDiscInset).centre, kRed);
        QCOMPARE(ProbeEllipse(view, 3, 3, kDiscInset).centre, kRed);
        QVERIFY(!AreaHasColour(view, QRect(350, 20, 8, 13), kBlack));
        QVERIFY(AreaHasColour(view, QRect(350, 40, 8, 13), kBlack));  // GREEN to move
        QVERIFY(AreaHasColour(view, QRect(370, 115, 15, 13), kRed));  // "D3"
    }

    // With RED first and no passes, the 31st move starts the second column
    // at (425, 130) and its reply stands at (450, 130); (425, 115) stays
    // empty.  (Playing the middle legal square of each turn passes no turn
    // before the 59th move.)
    void movesListSecondColumn() {
        Program program;
        CbrelkoView& view = program.view();
        for (int move = 0; move < 32; ++move) {
            const std::vector<MoveCoord> squares = LegalSquares(program.match());
            QVERIFY(!squares.empty());
            const MoveCoord square = squares[squares.size() / 2];
            ClickSquare(view, square.column, square.row);
            program.Key(Qt::Key_S);
        }
        QCOMPARE(program.match().moveHistory.size(), std::size_t{32});
        QVERIFY(AreaHasColour(view, QRect(425, 130, 20, 13), kRed));
        QVERIFY(AreaHasColour(view, QRect(450, 130, 20, 13), kGreen));
        QVERIFY(!AreaHasColour(view, QRect(425, 115, 45, 13), kRed));
        QVERIFY(!AreaHasColour(view, QRect(425, 115, 45, 13), kGreen));
        QVERIFY(AreaHasColour(view, QRect(395, 325, 20, 13), kGreen));  // the 30th move ends the first column
    }

    // Evaluation lines: all at (500, 85 + 13 i) in a full drawing, the newest
    // alone at (500, 72 + 13 n); none while "No eval text" is set.
    void evaluationTexts() {
        Program program;
        CbrelkoView& view = program.view();
        program.match().evalTexts = {"first line", "second line"};
        view.RepaintAll();
        QVERIFY(!AreaHasColour(view, QRect(500, 85, 50, 26), kBlack));
        program.match().noEvalText = false;
        view.RepaintAll();
        QVERIFY(AreaHasColour(view, QRect(500, 85, 50, 13), kBlack));
        QVERIFY(AreaHasColour(view, QRect(500, 98, 50, 13), kBlack));
        QVERIFY(!AreaHasColour(view, QRect(500, 111, 50, 13), kBlack));
        program.match().evalTexts.push_back("third line");
        view.DrawEvalTexts(true);
        QVERIFY(AreaHasColour(view, QRect(500, 111, 50, 13), kBlack));
    }

    // While an artificial side is to move, clicks and hovering do nothing.
    void mouseIgnoredWhileArtificialSideMoves() {
        Program program;
        PlayerSlot& red = program.referee().players[0];
        red.player = LoadTestPlayer(program.view(), "greedy");
        ClickSquare(program.view(), 3, 2);
        QTest::mouseMove(&program.view(), SquareCentre(3, 2));
        QVERIFY(!program.referee().human.humanMoveReady[0]);
        QCOMPARE(ProbeEllipse(program.view(), 3, 2, kHoverInset).centre, kWhite);
    }

private:
    // The smallest rectangle holding every pixel of the square's inside that
    // is not white.
    static QRect NonWhiteBox(const CbrelkoView& view, int column, int row) {
        QRect box;
        const int left = CbrelkoView::boardLeft + column * CbrelkoView::cellWidth;
        const int top = CbrelkoView::boardTop + row * CbrelkoView::cellHeight;
        for (int y = top + 1; y < top + CbrelkoView::cellHeight; ++y) {
            for (int x = left + 1; x < left + CbrelkoView::cellWidth; ++x) {
                if (Pixel(view, x, y) != kWhite) box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }

    QTemporaryDir settingsDir_;
};

QTEST_MAIN(BoardViewTest)
#include "board_view_test.moc"
