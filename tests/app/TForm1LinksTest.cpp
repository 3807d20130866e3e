// SPDX-License-Identifier: MIT
// Links pasted, dropped, handed over and copied, and the list's desktop habits.
#include "MainWindowFixture.h"

#include "app/ClipboardWatch.h"
#include "app/StatusPanels.h"
#include "queue/LinkIntake.h"
#include "tests/automation/QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using TForm1Links = MainWindowFixture;

struct HandOver
{
    const char *name;
    /** Hands links to the window the way a user does; dir holds any file it needs. */
    std::function<void(TForm1 &form, const QString &dir)> hand;
    QStringList queued;
    QString status;
};

QString written(const QString &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
}

void drop(TForm1 &form, QMimeData *data)
{
    const QPoint onList = form.ListBox1->mapTo(&form, QPoint(20, 20));
    QDragEnterEvent enter(onList, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(onList, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &dropped);
    delete data;
}

QMimeData *textData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

class HandingOver : public MainWindowFixture, public testing::WithParamInterface<HandOver>
{
};

TEST_P(HandingOver, AddsEveryUrlAtTheEndAndSaysWhatArrived)
{
    queue.append(u"http://first.example/"_s);
    queue.setCurrentUrl(u"http://typed.example/"_s);
    activate();
    form->ListBox1->setFocus();
    GetParam().hand(*form, home.path());
    EXPECT_EQ(queue.entries(), QStringList{u"http://first.example/"_s} + GetParam().queued);
    EXPECT_EQ(form->StatusBar1->panelText(0), GetParam().status);
    EXPECT_EQ(form->NameEdit->text(), u"http://typed.example/"_s) << "the current download stays";
}

INSTANTIATE_TEST_SUITE_P(
    TForm1, HandingOver,
    testing::Values(
        HandOver{"Ctrl+V outside a field",
                 [](TForm1 &form, const QString &) {
                     QGuiApplication::clipboard()->setText(u"http://a.example/1 http://a.example/2\njunk\n"_s);
                     QTest::keyClick(form.ListBox1, Qt::Key_V, Qt::ControlModifier);
                 },
                 {u"http://a.example/1"_s, u"http://a.example/2"_s},
                 u"已添加 2 个网址, 跳过 1 行"_s},
        HandOver{"a dropped text",
                 [](TForm1 &form, const QString &) { drop(form, textData(u"x\nhttps://b.example/"_s)); },
                 {u"https://b.example/"_s},
                 u"已添加 1 个网址, 跳过 1 行"_s},
        HandOver{"dropped list files and a binary one",
                 [](TForm1 &form, const QString &dir) {
                     auto *data = new QMimeData;
                     data->setUrls({QUrl::fromLocalFile(written(dir, u"one.txt"_s, "http://c.example/1\r\n")),
                                    QUrl::fromLocalFile(written(dir, u"bin.dat"_s,
                                                                QByteArray("\x7f"
                                                                           "ELF\0\1",
                                                                           6))),
                                    QUrl(u"http://link.example/p%E4%B8%AD"_s)});
                     drop(form, data);
                 },
                 {u"http://c.example/1"_s, u"http://link.example/p%E4%B8%AD"_s},
                 u"已添加 2 个网址, 未读取 bin.dat: 不是文本文件"_s},
        HandOver{"arguments: a URL and a list file, a password kept out of the status",
                 [](TForm1 &form, const QString &dir) {
                     form.addLinks(
                         {u"ftp://f.example/x"_s,
                          written(dir, u"list.txt"_s, "http://user:secret@d.example/\nhttp://d.example/2\n")});
                 },
                 {u"http://user:secret@d.example/"_s, u"http://d.example/2"_s},
                 u"已添加 2 个网址, 跳过 1 行, 1 个 ftp 网址未添加: 只能下载 http 和 https 网址"_s},
        HandOver{"a later start's links bring a minimized window back to the front",
                 [](TForm1 &form, const QString &dir) {
                     QWidget other;
                     other.show();
                     other.activateWindow();
                     ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
                     form.showMinimized();
                     EXPECT_EQ(form.addHandedLinks(
                                   {u"http://e.example/1"_s,
                                    written(dir, u"more.txt"_s, "junk\nhttp://e.example/2 http://e.example/3\n")}),
                               3);
                     EXPECT_FALSE(form.isMinimized());
                     EXPECT_TRUE(form.isVisible());
                     EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
                 },
                 {u"http://e.example/1"_s, u"http://e.example/2"_s, u"http://e.example/3"_s},
                 u"另一次启动交来的网址: 已添加 3 个网址, 跳过 1 行"_s}),
    [](const testing::TestParamInfo<HandOver> &info) { return "row" + std::to_string(info.index); });

TEST_F(TForm1Links, APasteInAFieldStaysThereAndLinksIntoAnEmptyQueueBecomeCurrent)
{
    activate();
    EXPECT_EQ(QApplication::focusWidget(), form->ListBox1) << "the window starts in the list";
    EXPECT_FALSE(form->NameEdit->acceptDrops());
    QGuiApplication::clipboard()->setText(u"http://a.example/"_s);
    form->NameEdit->setFocus();
    QTest::keyClick(form->NameEdit, Qt::Key_V, Qt::ControlModifier);
    form->EditPaste1->trigger();
    EXPECT_EQ(form->NameEdit->text(), u"http://a.example/http://a.example/"_s);
    EXPECT_EQ(queue.count(), 0);

    form->NameEdit->clear();
    form->ListBox1->setFocus();
    QTest::keyClick(form->ListBox1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(queue.entries(), QStringList{u"http://a.example/"_s});
    EXPECT_EQ(queue.currentUrl(), u"http://a.example/"_s);
}

TEST_F(TForm1Links, APasteIsReadAsideOnceAtATimeAndItsEndIsSaid)
{
    struct Ending
    {
        std::function<void(FakeClipboardReader &)> end;
        QStringList queued;
        QString status;
    };
    const QList<Ending> endings = {
        {[](FakeClipboardReader &reader) { reader.answer(u"http://a.example/1\nhttp://a.example/2"_s, true); },
         {u"http://a.example/1"_s},
         u"已添加 1 个网址, 只读取了前 8 MiB"_s},
        {[](FakeClipboardReader &reader) { reader.fail(u"提供剪贴板的程序 5 秒内没有交出文本"_s); },
         {},
         u"不能读取剪贴板: 提供剪贴板的程序 5 秒内没有交出文本"_s},
    };
    activate();
    form->ListBox1->setFocus();
    pasteReader.held = true;
    for (const Ending &each : endings) {
        queue.clear();
        const int before = pasteReader.reads;
        QTest::keyClick(form->ListBox1, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form->StatusBar1->panelText(0), u"正在读取剪贴板..."_s);
        QTest::keyClick(form->ListBox1, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(pasteReader.reads, before + 1) << "a paste while one is read starts no other";
        EXPECT_EQ(pasteReader.lastMaxBytes, LinkIntake::maxChars);
        each.end(pasteReader);
        EXPECT_EQ(queue.entries(), each.queued);
        EXPECT_EQ(form->StatusBar1->panelText(0), each.status);
    }
}

TEST_F(TForm1Links, TheListHasItsContextMenuAndADoubleClickMakesAnEntryCurrent)
{
    queue.appendAll({u"http://a.example/"_s, u"http://user:pw@b.example/%E4%B8%AD"_s, u"http://c.example/"_s});
    queue.edit(queue.idAt(2), [](DownloadEntry &entry) { entry.fileName = u"/tmp/got/c.part"_s; });
    activate();
    QStringList captions;
    // The same picture as the Edit menu's item of that name, whose arrows match the toolbar's.
    const QHash<QString, const QAction *> editItems = {{u"删除"_s, form->DeleteSelected},
                                                       {u"上移"_s, form->MoveUP},
                                                       {u"下移"_s, form->MoveDown},
                                                       {u"移动到第一"_s, form->MoveFirst},
                                                       {u"移动到最后"_s, form->MoveLast}};
    for (const QAction *item : form->ListMenu1->actions()) {
        captions << item->text();
        if (const QAction *editItem = editItems.value(item->text())) {
            EXPECT_EQ(item->icon().cacheKey(), editItem->icon().cacheKey()) << item->text().toStdString();
        }
    }
    EXPECT_EQ(captions,
              QStringList({u"删除"_s, u"上移"_s, u"下移"_s, u"移动到第一"_s, u"移动到最后"_s, QString(), u"复制网址"_s,
                           u"打开文件夹"_s}));

    const auto rowPlace = [this](int row) {
        return form->ListBox1->visualRect(form->ListBox1->model()->index(row, 0)).center();
    };
    emit form->ListBox1->customContextMenuRequested(rowPlace(1));
    EXPECT_EQ(queue.selected(), 1) << "the menu is for the entry under the pointer";
    EXPECT_TRUE(form->CopyUrl1->isEnabled());
    EXPECT_FALSE(form->OpenFolder1->isEnabled()) << "no file of it is known";
    form->ListMenu1->close();
    form->CopyUrl1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"http://user:pw@b.example/%E4%B8%AD"_s);
    EXPECT_EQ(form->ListBox1->model()->index(1, 0).data().toString(), u"http://user:***@b.example/中"_s);
    form->ListMenu1->actions().at(3)->trigger();
    EXPECT_EQ(queue.at(0), u"http://user:pw@b.example/%E4%B8%AD"_s);

    emit form->ListBox1->customContextMenuRequested(rowPlace(2));
    EXPECT_TRUE(form->OpenFolder1->isEnabled());
    form->ListMenu1->close();
    form->OpenFolder1->trigger();
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(u"/tmp/got"_s)});

    // A view takes a double click for the row it was pressed on.
    QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, rowPlace(2));
    QTest::mouseDClick(form->ListBox1->viewport(), Qt::LeftButton, {}, rowPlace(2));
    EXPECT_EQ(queue.currentUrl(), u"http://c.example/"_s);
}

TEST_F(TForm1Links, TheMenusShowTheDesktopsKeys)
{
    const QList<std::pair<QAction *, QKeySequence>> keys = {
        {form->NewDownload1, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {form->StartDownload1, QKeySequence(Qt::Key_F5)},
        {form->StopDownload1, QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {form->Exit1, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto &[item, key] : keys)
        EXPECT_EQ(item->shortcut(), key) << item->objectName().toStdString();
    activate();
    queue.append(u"http://a.example/"_s);
    queue.showHead();
    QTest::keyClick(form->ListBox1, Qt::Key_F5);
    EXPECT_FALSE(session.isAtRest()) << "F5 starts";
    QTest::keyClick(form->ListBox1, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_TRUE(session.isAtRest()) << "Shift+F5 stops";
}

TEST_F(TForm1Links, TheClipboardWatchAddsACopiedUrlOnceAndIsKept)
{
    QClipboard &clipboard = *QGuiApplication::clipboard();
    clipboard.setText(u"http://before.example/"_s);
    EXPECT_FALSE(form->WatchClipboard1->isChecked()) << "off unless turned on";
    clipboard.setText(u"http://off.example/"_s);
    form->WatchClipboard1->trigger();
    const QList<std::pair<QString, QStringList>> copies = {
        {u"http://a.example/x"_s, {u"http://a.example/x"_s}},
        {u"http://a.example/x"_s, {u"http://a.example/x"_s}},
        {u"a paragraph with http://b.example/ in it"_s, {u"http://a.example/x"_s}},
        {u"ftp://f.example/"_s, {u"http://a.example/x"_s}},
        {u"  https://c.example/y\n"_s, {u"http://a.example/x"_s, u"https://c.example/y"_s}},
        {u"http://a.example/x"_s, {u"http://a.example/x"_s, u"https://c.example/y"_s}},
    };
    for (const auto &[copied, queued] : copies) {
        clipboard.setText(copied);
        EXPECT_EQ(queue.entries(), queued) << copied.toStdString();
    }
    EXPECT_EQ(form->StatusBar1->panelText(0), u"剪贴板中的网址已在下载列表中: http://a.example/x"_s);
    // A clipboard manager sets the clipboard again with the same text when its owner goes.
    queue.clear();
    clipboard.setText(u"http://a.example/x"_s);
    EXPECT_EQ(queue.count(), 0);
    clipboard.setText(u"http://b.example/"_s);
    clipboard.setText(u"http://a.example/x"_s);
    EXPECT_EQ(queue.entries(), QStringList({u"http://b.example/"_s, u"http://a.example/x"_s}))
        << "copied again, it comes again once it has left the queue";
    // A huge copy is read no further than a URL can go, and is no URL.
    EXPECT_EQ(watchReader.lastMaxBytes, ClipboardWatch::maxChars);
    watchReader.answer(u"http://huge.example/"_s, true);
    EXPECT_EQ(queue.count(), 2);

    delete form;
    form = new TForm1(session, opener, pasteReader, watchReader);
    EXPECT_TRUE(form->WatchClipboard1->isChecked()) << "the choice is kept";
    clipboard.setText(u"http://d.example/"_s);
    EXPECT_EQ(queue.count(), 3);
    form->WatchClipboard1->trigger();
    clipboard.setText(u"http://e.example/"_s);
    EXPECT_EQ(queue.count(), 3);
}

} // namespace
