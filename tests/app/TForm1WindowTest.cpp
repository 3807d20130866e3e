// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"
#include "ModalWatcher.h"

#include "app/ProgressPanel.h"
#include "app/StatusPanels.h"
#include "app/ToolStrip.h"
#include "tests/automation/QStringPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using TForm1Window = MainWindowFixture;

} // namespace

TEST_F(TForm1Window, StartsAtItsFixedSizeWithTheDefaultFolderMade)
{
    EXPECT_TRUE(QDir(defaultFolder()).exists());
    activate();
    EXPECT_EQ(form->windowTitle(), u"Quorvel V.1.1"_s);
    EXPECT_EQ(form->frameGeometry().size(), QSize(529, 399));
    form->resize(700, 500);
    EXPECT_EQ(form->frameGeometry().size(), QSize(529, 399));
    EXPECT_FALSE(form->Memo2->isVisible());
    EXPECT_FALSE(form->Edit2->isVisible());
    EXPECT_TRUE(form->Panel2->geometry().contains(form->WebBrowser1->geometry()));
    EXPECT_EQ(form->ListBox1->geometry(), QRect(4, 64, 417, 234));
    EXPECT_EQ(form->NameEdit->geometry(), QRect(4, 23, 417, 21));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(TForm1Window, AnExistingFolderIsLeftAloneAndAMissingHomeIsNoError)
{
    QFile kept(defaultFolder() + u"/file.bin"_s);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    {
        TForm1 again(session, opener, pasteReader, watchReader);
    }
    EXPECT_TRUE(kept.exists());

    // A HOME under a plain file cannot hold the folder; the window opens all the same.
    qputenv("HOME", kept.fileName().toUtf8());
    TForm1 withoutFolder(session, opener, pasteReader, watchReader);
    EXPECT_FALSE(QDir(kept.fileName() + u"/Quorvel"_s).exists());
}

TEST_F(TForm1Window, ToolbarButtonsSitAtTheirPlaces)
{
    const QList<std::pair<QToolButton *, int>> places = {
        {form->addBtn, 0},       {form->delBtn, 30},   {form->strBtn, 68},   {form->stpBtn, 98},
        {form->UpButton, 136},   {form->DownButton, 166}, {form->FirstBtn, 196}, {form->LastBtn, 226},
        {form->impBtn, 264},     {form->SaveBtn, 294}, {form->clrBtn, 324},  {form->shutBtn, 362},
    };
    for (const auto &[button, x] : places) {
        EXPECT_EQ(button->geometry(), QRect(x, 0, 30, 30)) << button->objectName().toStdString();
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_EQ(form->LastBtn2->geometry(), QRect(0, 104, 26, 26));
    EXPECT_TRUE(form->shutBtn->isCheckable());
    EXPECT_EQ(form->shutBtn->toolTip(), u"关机"_s);
}

TEST_F(TForm1Window, ProgressPanelHidesAndShowsWithTheListWidths)
{
    form->Progress1->trigger();
    EXPECT_TRUE(form->Panel1->isHidden());
    EXPECT_EQ(form->ListBox1->width(), 514);
    EXPECT_EQ(form->NameEdit->width(), 514);
    form->Progress1->trigger();
    EXPECT_FALSE(form->Panel1->isHidden());
    EXPECT_EQ(form->ListBox1->width(), 417);

    activate();
    QTest::mouseClick(form->Panel1->SizeEdit, Qt::LeftButton);
    QTest::mouseClick(form->Panel1->findChild<QLabel *>(), Qt::LeftButton);
    EXPECT_FALSE(form->Panel1->isHidden());
    QTest::mouseClick(form->Panel1, Qt::LeftButton, {}, QPoint(60, 290));
    EXPECT_TRUE(form->Panel1->isHidden());
    EXPECT_EQ(form->NameEdit->width(), 514);
    form->Progress1->trigger();
    EXPECT_EQ(form->NameEdit->width(), 417);
}

TEST_F(TForm1Window, StatusPanelsKeepTheirWidthsAndShowTextUpToNul)
{
    for (const auto &[panel, width] : {std::pair{0, 190}, {1, 50}, {2, 50}})
        EXPECT_EQ(form->StatusBar1->panelWidth(panel), width);
    form->StatusBar1->setPanelText(0, u"正在下载"_s + QString(4, QChar(u'\0')));
    form->StatusBar1->setPanelWidth(0, 60);
    EXPECT_EQ(form->StatusBar1->panelText(0), u"正在下载"_s);
    EXPECT_EQ(form->StatusBar1->panelWidth(0), 60);
}

TEST_F(TForm1Window, TheListAndTheStatusBarShowNoPasswordAndNoDirectionMark)
{
    const QString url = u"http://user:secret@host/f/invoice\u202Efdp.exe"_s;
    const QString shown = u"http://user:***@host/f/invoice_fdp.exe"_s;
    queue.replaceAll({url});
    form->setStatusText(2, u" 下载失败 "_s + url);
    EXPECT_EQ(form->ListBox1->model()->index(0, 0).data().toString(), shown);
    queue.append(url);
    EXPECT_EQ(form->ListBox1->model()->index(1, 0).data().toString(), shown)
        << "an entry added later is shown the same way";
    EXPECT_EQ(form->StatusBar1->panelText(2), u" 下载失败 "_s + shown);
    EXPECT_EQ(queue.entries(), QStringList({url, url})) << "what is fetched stays as it was given";
}

TEST_F(TForm1Window, TheStatusBarKeepsToTheBottomWhateverRoomTheFrameLeaves)
{
    activate();
    const auto bottomOfStatusBar = [this] {
        QApplication::sendPostedEvents();
        return form->StatusBar1->mapTo(form, QPoint(0, form->StatusBar1->height())).y();
    };
    EXPECT_EQ(bottomOfStatusBar(), form->height());
    // A title bar of 40 pixels leaves this much of the fixed outer size.
    form->setFixedSize(529, 399 - 40);
    EXPECT_EQ(bottomOfStatusBar(), form->height());
    EXPECT_GE(form->StatusBar1->height(), 19);
}

TEST_F(TForm1Window, StatusTextsWiderThanTheirPanelsAreShownWhole)
{
    activate();
    const auto shownWhole = [this](int panel) {
        const QLabel *label = form->StatusBar1->findChild<QLabel *>(u"Panel%1"_s.arg(panel));
        const QFontMetrics metrics = label->fontMetrics();
        const int indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
        return label->contentsRect().width() - indent >= metrics.horizontalAdvance(label->text());
    };
    form->showStatus(0, StatusTexts::downloading);
    form->setStatusText(1, u"00:00:57"_s);
    form->showStatus(2, StatusTexts::fileName(u"big%20movie.avi"_s));
    for (int panel = 0; panel < StatusPanels::panelCount; ++panel)
        EXPECT_TRUE(shownWhole(panel)) << panel;
    EXPECT_GT(form->StatusBar1->panelWidth(2), 80);

    // Without its long text the panel goes back to the width it was given.
    form->setStatusText(2, QString());
    EXPECT_EQ(form->StatusBar1->panelWidth(2), 80);
}

TEST_F(TForm1Window, ALastingNoticeStandsBesideThePanelsAndTheirTextsStayWhole)
{
    activate();
    form->StatusBar1->showLastingNotice(u"可能休眠"_s, u"第一个原因"_s);
    form->StatusBar1->showLastingNotice(u"可能休眠"_s, u"无法阻止系统休眠: 没有 logind"_s);
    form->showStatus(0, StatusTexts::downloading);
    form->setStatusText(1, u"12.00 %"_s);
    QApplication::sendPostedEvents();
    const auto notices = form->StatusBar1->findChildren<QLabel *>(u"Notice"_s);
    ASSERT_EQ(notices.size(), 1) << "a later notice replaces the earlier one";
    EXPECT_TRUE(notices[0]->isVisible());
    EXPECT_EQ(notices[0]->toolTip(), u"无法阻止系统休眠: 没有 logind"_s);
    for (int panel = 0; panel < StatusPanels::panelCount; ++panel) {
        const QLabel *label = form->StatusBar1->findChild<QLabel *>(u"Panel%1"_s.arg(panel));
        EXPECT_TRUE(label->isVisible()) << panel;
        EXPECT_FALSE(label->geometry().intersects(notices[0]->geometry())) << panel;
    }
    EXPECT_EQ(form->StatusBar1->panelText(1), u"12.00 %"_s);
}

TEST_F(TForm1Window, ClosingWhileTheRunHasWorkAsksFirst)
{
    activate();
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    ModalWatcher watcher([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            dismiss(modal);
            return false;
        }
        asked << box->text();
        box->button(answer)->click();
        return false;
    });
    EXPECT_TRUE(form->close()) << "nothing to lose: no question";
    EXPECT_TRUE(asked.isEmpty());

    form->show();
    queue.append(u"http://host/page"_s);
    queue.showHead();
    // The page is loading, and the fake browser never finishes it.
    session.StartDownload1Click();
    ASSERT_FALSE(session.isAtRest());
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    answer = QMessageBox::Yes;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(asked, QStringList({u"正在下载, 确定退出?"_s, u"正在下载, 确定退出?"_s}));
}

TEST_F(TForm1Window, ProgressFieldsTooNarrowForTheirTextShowItsStart)
{
    form->setField(FlowView::Field::Percent, u"100.00 %"_s);
    EXPECT_EQ(form->Panel1->percEdit->text(), u"100.00 %"_s);
    EXPECT_EQ(form->Panel1->percEdit->cursorPosition(), 0);
}

TEST_F(TForm1Window, ShortcutsReachTheirActionsWhateverHasTheFocus)
{
    queue.appendAll({u"a"_s, u"b"_s});
    activate();
    form->NameEdit->setFocus();
    QTest::keyClick(form->NameEdit, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(form->ListBox1->model()->rowCount(), 0);

    int choosers = 0;
    ModalWatcher watcher([&](QWidget *modal) {
        choosers += qobject_cast<QFileDialog *>(modal) != nullptr;
        dismiss(modal);
        return false;
    });
    // A closed modal leaves no active window offscreen, where a desktop would restore it.
    for (QWidget *focus : {static_cast<QWidget *>(form->ListBox1), static_cast<QWidget *>(form->NameEdit)}) {
        for (const Qt::Key key : {Qt::Key_I, Qt::Key_O}) {
            activate();
            focus->setFocus();
            QTest::keyClick(focus, key, Qt::ControlModifier);
        }
    }
    EXPECT_EQ(choosers, 4);

    QSignalSpy finds(form->SearchFind1, &QAction::triggered);
    activate();
    form->ListBox1->setFocus();
    QTest::keyClick(form->ListBox1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds.count(), 1);
    EXPECT_EQ(form->findChild<QDialog *>(u"FindDialog1"_s), nullptr);
    form->NameEdit->setFocus();
    QTest::keyClick(form->NameEdit, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds.count(), 2);
    auto *find = form->findChild<QDialog *>(u"FindDialog1"_s);
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
}

TEST_F(TForm1Window, EditingKeysTouchTheFocusedFieldAndDelDeletesInTheList)
{
    queue.appendAll({u"a"_s, u"b"_s, u"c"_s});
    activate();
    form->ListBox1->setFocus();
    form->ListBox1->setCurrentIndex(form->ListBox1->model()->index(1, 0));
    form->EditCut1->trigger();
    EXPECT_EQ(queue.count(), 3);
    QTest::keyClick(form->ListBox1, Qt::Key_Delete);
    EXPECT_EQ(queue.entries(), QStringList({u"a"_s, u"c"_s}));
    EXPECT_EQ(form->ListBox1->currentIndex().row(), 1) << "the next entry is selected, so that Del goes on";
    QTest::keyClick(form->ListBox1, Qt::Key_Delete);
    EXPECT_EQ(queue.entries(), QStringList({u"a"_s}));
    queue.append(u"b"_s);

    form->NameEdit->setText(u"http://x.example.org/"_s);
    form->NameEdit->setFocus();
    form->NameEdit->setSelection(0, 7);
    form->EditCut1->trigger();
    EXPECT_EQ(form->NameEdit->text(), u"x.example.org/"_s);
    form->EditUndo1->trigger();
    EXPECT_EQ(form->NameEdit->text(), u"http://x.example.org/"_s);
    form->NameEdit->setSelection(0, 7);
    form->EditDelete1->trigger();
    EXPECT_EQ(queue.currentUrl(), u"x.example.org/"_s);
    EXPECT_EQ(queue.count(), 2);
}
