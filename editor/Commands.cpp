#include "Commands.h"

#include "DiscBuild.h"
#include "DiscBurner.h"
#include "DiscImage.h"
#include "FileUtil.h"
#include "MenuData.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace Commands {
namespace {

constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int WrongLine = 2;

const QString kCrLf = QStringLiteral("\r\n");

// What was done to the standard output, what failed to the error output, a line at a time and
// at once (a script may show it as it comes).
class Printer {
public:
    void out(const QString& line) const { print(line, stdout); }
    void error(const QString& line) const { print(line, stderr); }
    void failure(const QString& line) const { error(QStringLiteral("失敗： ") + line); }

private:
    static void print(const QString& line, FILE* to) {
        std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
        std::fflush(to);
    }
};

// An option of a command: a flag, or one that takes the next argument as its value.
struct Option {
    QString name;      // "--runtime"
    QString valueName; // "KBPS" for an option with a value; empty for a flag
};

// The arguments as the table of the command reads them.
struct Arguments {
    QStringList positional;
    QHash<QString, QString> options; // given options, with their values ("" for a flag)

    bool has(const QString& option) const { return options.contains(option); }
    QString value(const QString& option) const { return options.value(option); }
};

struct Command {
    QString name;
    QStringList positional; // their names, for the usage line; exactly these many are taken
    QList<Option> options;
    // WrongLine when the arguments make no sense for the command (the usage is printed then).
    int (*run)(const Arguments& args, const QString& programFolder, const Printer& print);

    QString usage() const {
        QString line = QStringLiteral("使い方：bexel ") + name;
        for (const QString& p : positional)
            line += QLatin1Char(' ') + p;
        for (const Option& o : options)
            line += QStringLiteral(" [") + o.name +
                    (o.valueName.isEmpty() ? QString() : QLatin1Char(' ') + o.valueName) +
                    QLatin1Char(']');
        return line;
    }

    std::optional<Arguments> parse(const QStringList& args) const {
        Arguments parsed;
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            if (!a.startsWith(QLatin1String("--"))) {
                parsed.positional.append(a);
                continue;
            }
            const auto option = std::find_if(options.cbegin(), options.cend(),
                                             [&](const Option& o) { return o.name == a; });
            if (option == options.cend())
                return std::nullopt;
            if (option->valueName.isEmpty()) {
                parsed.options.insert(a, QString());
            } else {
                if (i + 1 >= args.size())
                    return std::nullopt;
                parsed.options.insert(a, args[++i]);
            }
        }
        if (parsed.positional.size() != positional.size())
            return std::nullopt;
        return parsed;
    }
};

// ---- The commands ----------------------------------------------------------------------------

// The saved project of the folder named, for both builds; nothing when it is no folder.
// The options of both builds: --runtime (the Linux player's runtime) and --windows (Orvo.exe).
std::optional<DiscBuildInput> savedProject(const Arguments& args, const QString& programFolder,
                                           const Printer& print) {
    const QString folder = args.positional[0];
    if (!QFileInfo(folder).isDir()) {
        print.failure(QStringLiteral("プロジェクトのフォルダ「%1」がありません。")
                          .arg(QDir::toNativeSeparators(folder)));
        return std::nullopt;
    }
    DiscBuildInput in = DiscImage::savedInput(QFileInfo(folder).absoluteFilePath());
    in.appDir = programFolder;
    in.runtime = args.has(QStringLiteral("--runtime"));
    in.windowsPlayer = args.has(QStringLiteral("--windows"));
    return in;
}

// What the saved project holds beyond the movie table, in words; empty when nothing.
QString moviesLeftOut(const DiscBuildInput& in) {
    return MenuData::leftOut(MenuData::load(FileUtil::withSlash(in.projectPath)));
}

QString mebibytes(qint64 bytes) {
    return QString::number(double(bytes) / (1 << 20), 'f', 1);
}

int buildDisc(const Arguments& args, const QString& programFolder, const Printer& print) {
    const std::optional<DiscBuildInput> in = savedProject(args, programFolder, print);
    if (!in)
        return Failed;
    DiscBuild build(*in);
    // No one to ask: every name stays as it is, and is listed here.
    build.settleNames([&](const MessageRequest& r) {
        print.out(QString(r.text).replace(kCrLf, QStringLiteral(" ")) +
                  QStringLiteral(" → いいえ"));
        return MsgAnswer::No;
    });
    build.layOut();
    // Movies past the table's 70 are not on the disc.
    if (const QString left = moviesLeftOut(*in); !left.isEmpty())
        build.noteFailure(left);
    for (const QString& line : build.report().done)
        print.out(line);
    if (build.report().runtimeBytes > 0)
        print.out(QStringLiteral("ランタイム：%1 MiB").arg(mebibytes(build.report().runtimeBytes)));
    for (const QString& line : build.report().failures)
        print.failure(line);
    if (!build.report().ok()) {
        for (const QString& line : build.report().notes)
            print.out(line);
        return Failed;
    }
    print.out(QString(build.finalMessage().text).replace(kCrLf, QStringLiteral("\n")));
    return Done;
}

int percentOf(qint64 done, qint64 total) {
    return total > 0 ? int(done * 100 / total) : 100;
}

int buildImage(const Arguments& args, const QString& programFolder, const Printer& print) {
    const std::optional<DiscBuildInput> in = savedProject(args, programFolder, print);
    if (!in)
        return Failed;
    const QString target = QFileInfo(args.positional[1]).absoluteFilePath();
    if (const std::optional<QString> refused = DiscImage::targetProblem(in->projectPath, target)) {
        print.failure(*refused);
        return Failed;
    }
    const DiscImage::Plan plan = DiscImage::plan(*in);
    const qint64 predicted = DiscImage::predictSectors(plan);
    if (predicted >= 0)
        print.out(QStringLiteral("予測：%1 セクタ").arg(predicted));
    int shown = -1; // the last percentage printed
    const DiscImage::Report r = DiscImage::write(plan, target, [&](qint64 done, qint64 total) {
        const int percent = percentOf(done, total);
        if (percent / 10 == shown / 10 && done != total)
            return;
        shown = percent;
        print.out(QStringLiteral("%1% (%2 / %3 MB)")
                      .arg(percent)
                      .arg(done / 1000000)
                      .arg(total / 1000000));
    });
    for (const QString& line : r.done)
        print.out(line);
    // Movies past the table's 70 are not on the image.
    const QString left = moviesLeftOut(*in);
    for (const QString& line : left.isEmpty() ? r.failures : r.failures + QStringList{left})
        print.failure(line);
    if (r.sectors > 0)
        print.out(QStringLiteral("書き込み：%1 セクタ").arg(r.sectors));
    return r.ok() && left.isEmpty() ? Done : Failed;
}

int burn(const Arguments& args, const QString&, const Printer& print) {
    DiscBurner::Options options;
    options.verify = !args.has(QStringLiteral("--no-verify"));
    if (args.has(QStringLiteral("--speed"))) {
        bool ok = false;
        options.speed = args.value(QStringLiteral("--speed")).toInt(&ok);
        if (!ok || options.speed < 0)
            return WrongLine;
    }
    int shown = -1; // the last percentage printed, per phase
    int shownPhase = -1;
    const DiscBurner::Progress progress = [&](int phase, qint64 done, qint64 total) {
        const int percent = percentOf(done, total);
        if (phase == shownPhase && percent / 10 == shown / 10)
            return;
        shownPhase = phase;
        shown = percent;
        print.out(QStringLiteral("%1 %2% (%3 / %4)")
                      .arg(phase == DiscBurner::Verifying ? QStringLiteral("確認中")
                                                          : QStringLiteral("書き込み中"))
                      .arg(percent)
                      .arg(DiscBurner::megabytes(done), DiscBurner::megabytes(total)));
    };
    const DiscBurner::Result r =
        DiscBurner::burn(args.positional[0], args.positional[1], options, progress);
    const QString message = QString(r.message).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!r.ok) {
        print.failure(message);
        return Failed;
    }
    print.out(message);
    return Done;
}

int help(const Arguments&, const QString&, const Printer& print);

int version(const Arguments&, const QString&, const Printer& print) {
    print.out(QStringLiteral("bexel %1").arg(QStringLiteral(BEXEL_VERSION)));
    return Done;
}

const QList<Command>& commands() {
    static const QList<Command> table = {
        {QStringLiteral("--build-disc"),
         {QStringLiteral("プロジェクトのフォルダ")},
         {{QStringLiteral("--runtime"), {}}, {QStringLiteral("--windows"), {}}},
         buildDisc},
        {QStringLiteral("--build-image"),
         {QStringLiteral("プロジェクトのフォルダ"), QStringLiteral("イメージ.iso")},
         {{QStringLiteral("--runtime"), {}}, {QStringLiteral("--windows"), {}}},
         buildImage},
        {QStringLiteral("--burn"),
         {QStringLiteral("イメージ"), QStringLiteral("ドライブのアドレス")},
         {{QStringLiteral("--speed"), QStringLiteral("KBPS")}, {QStringLiteral("--no-verify"), {}}},
         burn},
        {QStringLiteral("--help"), {}, {}, help},
        {QStringLiteral("--version"), {}, {}, version},
    };
    return table;
}

// Printed without a display, as every command here.
int help(const Arguments&, const QString&, const Printer& print) {
    print.out(QStringLiteral("使い方：bexel（メニューディスクのエディターを開きます）"));
    for (const Command& c : commands())
        print.out(c.usage());
    return Done;
}

const Command* find(const QString& name) {
    for (const Command& c : commands()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

} // namespace

bool isCommand(const QString& first) {
    return find(first) != nullptr;
}

int run(const QStringList& args, const QString& programFolder) {
    const Printer print;
    const Command* command = args.isEmpty() ? nullptr : find(args.first());
    if (command == nullptr) {
        for (const Command& c : commands())
            print.error(c.usage());
        return WrongLine;
    }
    const std::optional<Arguments> parsed = command->parse(args.mid(1));
    const int code = parsed ? command->run(*parsed, programFolder, print) : WrongLine;
    if (code == WrongLine)
        print.error(command->usage());
    return code;
}

} // namespace Commands
