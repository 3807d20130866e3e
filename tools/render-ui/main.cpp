// SPDX-License-Identifier: MIT
// Renders the main window and the dialogs to PNG files, for looking at them without a display:
// quorvel-render-ui OUTDIR (run with QT_QPA_PLATFORM=offscreen).
#include "app/AppSetup.h"
#include "app/TForm1.h"
#include "automation/Clock.h"
#include "common/UrlOpener.h"
#include "dialogs/HistoryDialog.h"
#include "dialogs/TForm2.h"
#include "dialogs/TForm3.h"
#include "dialogs/TForm4.h"
#include "flow/DownloadSession.h"
#include "platform/clipboard/SystemClipboardReader.h"
#include "platform/download/CurlUrlDownloadService.h"
#include "platform/net/CurlSession.h"
#include "platform/web/WebBrowser.h"
#include "power/NoPowerRequest.h"
#include "queue/DownloadHistory.h"
#include "queue/DownloadQueue.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTextStream>

namespace {

// The About box's links are never clicked here; nothing must reach a browser.
class NoOpener final : public UrlOpener
{
public:
    void open(const QUrl &) override {}
};

// One record of each kind, with the longest texts a real run shows in them.
void recordSamples(DownloadHistory &history)
{
    const QString folder = QDir::homePath() + QStringLiteral("/Quorvel/Downloads/");
    const QDateTime finished(QDate(2026, 12, 9), QTime(14, 3, 27));
    DownloadEntry done;
    done.id = 1;
    done.state = DownloadEntry::State::Done;
    done.url = QStringLiteral("https://files.example.org/files/1001/setup.zip");
    done.fileName = folder + QStringLiteral("setup.zip");
    done.sizeBytes = qint64(734) * 1024 * 1024 + 512 * 1024;
    done.finished = finished;
    DownloadEntry failed = done;
    failed.id = 2;
    failed.state = DownloadEntry::State::Failed;
    failed.url = QStringLiteral("https://files.example.org/files/1002/%E6%89%8B%E5%86%8C.pdf");
    failed.fileName = folder + QStringLiteral("用户手册 第二版.pdf");
    failed.sizeBytes = -1;
    failed.lastFailure = FailureCause::transient(QStringLiteral("连接被拒绝"));
    DownloadEntry dropped = failed;
    dropped.id = 3;
    dropped.state = DownloadEntry::State::Dropped;
    dropped.url = QStringLiteral("https://files.example.org/files/1003/old.rar");
    dropped.fileName.clear();
    DownloadEntry removed = done;
    removed.id = 4;
    removed.state = DownloadEntry::State::Removed;
    removed.url = QStringLiteral("https://user:secret@files.example.org/files/1004/video.mkv");
    removed.fileName.clear();
    removed.sizeBytes = -1;
    history.recordAll({done, failed, dropped, removed});
}

bool render(QWidget &window, const QString &path)
{
    window.show();
    QApplication::processEvents();
    const bool saved = window.grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "could not write ") << path << Qt::endl;
    window.hide();
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    AppSetup::apply();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: quorvel-render-ui OUTDIR" << Qt::endl;
        return 2;
    }
    const QDir out(arguments.at(1));
    if (!QDir().mkpath(out.path()))
        return 1;

    NoOpener opener;
    // Real services, never used: nothing here loads a page or fetches a file.
    CurlSession session;
    WebBrowser browser(session);
    CurlUrlDownloadService downloads(session);
    NoPowerRequest power;
    SystemClock clock;
    DownloadSession downloadSession({browser, downloads, power, clock, nullptr, QString()});
    DownloadQueue &queue = downloadSession.queue();
    const auto pasteReader = systemClipboardReader(*QGuiApplication::clipboard());
    const auto watchReader = systemClipboardReader(*QGuiApplication::clipboard());
    TForm1 Form1(downloadSession, opener, *pasteReader, *watchReader);
    queue.appendAll({QStringLiteral("https://files.example.org/files/1001/setup.zip"),
                     QStringLiteral("https://files.example.org/files/1002/manual.pdf")});
    queue.showHead();
    OptionsLinks links{queue, *Form1.Edit2, [] {}};
    TForm2 options(Form1.forms(), links, &Form1);
    TForm4 folders(Form1.forms(), &Form1);
    TForm3 about(opener, &Form1);
    recordSamples(downloadSession.history());
    HistoryDialog history(downloadSession, opener, &Form1);
    history.table()->selectRow(1);
    options.setSavePath(QDir::homePath() + QStringLiteral("/Quorvel/Downloads"));
    folders.selectPath(QDir::homePath());

    bool ok = render(Form1, out.filePath(QStringLiteral("main-window.png")));
    ok = render(options, out.filePath(QStringLiteral("options-dialog.png"))) && ok;
    ok = render(folders, out.filePath(QStringLiteral("folder-browser.png"))) && ok;
    ok = render(about, out.filePath(QStringLiteral("about-box.png"))) && ok;
    ok = render(history, out.filePath(QStringLiteral("history-dialog.png"))) && ok;
    return ok ? 0 : 1;
}
