// kovara-cluster-file: writes and shows the upgrade server cluster file.
//
//   kovara-cluster-file write --out FILE --prefix TEXT --path TEXT --access-key-file FILE|-
//       --server NAME=ADDRESS [--server NAME=ADDRESS ...] --current NAME
//       [--attribute-key-file FILE]
//   kovara-cluster-file show FILE [--attribute-key-file FILE]
//
// The attribute key comes from KOVARA_ATTRIBUTE_KEY or the attribute key file (by
// default the one beside this program's Conf/System). The access key is read from a
// file (or standard input for "-") so that it never shows in the process list, and
// "show" never prints it.
#include "host/upgrade/config/AttributeKey.h"
#include "host/upgrade/config/ServerClusterInfo.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace kovara::upgrade;

namespace {

// Reads only the first line of source, up to 4096 bytes, with surrounding whitespace trimmed, and
// fails when the file cannot be opened or that line is blank. A source of "-" reads standard input
// in place of a named file.
bool readAccessKey(const QString& source, QString& key)
{
    QFile file;
    // The comma expression sets the file name before opening it, so both branches yield one bool
    // from a single initializer.
    const bool opened = source == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                     : (file.setFileName(source), file.open(QIODevice::ReadOnly));
    if (!opened)
        return false;
    key = QString::fromUtf8(file.readLine(4096)).trimmed();
    return !key.isEmpty();
}

// Builds the cluster info from the options and saves it. Usage problems (a missing option, an
// unreadable key, a malformed server) return 2, a failed save returns 1 and success returns 0.
int writeFile(const QCommandLineParser& parser)
{
    const QStringList needed{QStringLiteral("out"), QStringLiteral("prefix"), QStringLiteral("path"),
                             QStringLiteral("access-key-file"), QStringLiteral("server"), QStringLiteral("current")};
    // Every required option is checked before any value is used, so a missing one stops with code
    // 2 before the access key file is even opened.
    for (const QString& name : needed) {
        if (!parser.isSet(name)) {
            std::fprintf(stderr, "kovara-cluster-file: --%s is needed\n", qPrintable(name));
            return 2;
        }
    }
    ServerClusterInfo info;
    info.prefix = parser.value(QStringLiteral("prefix"));
    info.path = parser.value(QStringLiteral("path"));
    if (!readAccessKey(parser.value(QStringLiteral("access-key-file")), info.key)) {
        std::fprintf(stderr, "kovara-cluster-file: cannot read the access key\n");
        return 2;
    }
    const QString current = parser.value(QStringLiteral("current"));
    // Servers keep their command-line order. With "--server a=x --server b=y --current b", b
    // becomes index 1. If several servers share the current name, the last one's index wins.
    for (const QString& server : parser.values(QStringLiteral("server"))) {
        const int equals = server.indexOf(QLatin1Char('='));
        // A result of -1 means no '=' at all, and 0 means an empty name as in "=host"; both are
        // rejected. An empty address after the '=' is still accepted.
        if (equals <= 0) {
            std::fprintf(stderr, "kovara-cluster-file: --server wants NAME=ADDRESS\n");
            return 2;
        }
        // The split is at the first '=', so for "main=h=1" the name is "main" and the address is
        // "h=1".
        const ServerInfo entry{server.left(equals), server.mid(equals + 1)};
        if (entry.name == current)
            info.currServerIndex = info.servers.size();
        info.servers.append(entry);
    }
    if (!saveServerClusterInfo(info, parser.value(QStringLiteral("out")))) {
        std::fprintf(stderr, "kovara-cluster-file: the file was not written (see the log above)\n");
        return 1;
    }
    return 0;
}

// Reads the file back and prints its fields, but only a fixed note in place of the key.
int showFile(const QString& path)
{
    ServerClusterInfo info;
    if (!readServerClusterInfo(path, info)) {
        std::fprintf(stderr, "kovara-cluster-file: %s cannot be read (see the log above)\n", qPrintable(path));
        return 1;
    }
    QTextStream out(stdout);
    out << "prefix: " << info.prefix << '\n'
        << "path: " << info.path << '\n'
        << "key: set, not shown\n"
        << "current server: " << info.servers.at(info.currServerIndex).name << '\n';
    for (const ServerInfo& server : std::as_const(info.servers))
        out << "server: " << server.name << " = " << server.svrurl << '\n';
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes (write) or shows (show FILE) an upgrade server cluster file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("write or show"));
    parser.addOptions({
        {QStringLiteral("out"), QStringLiteral("File to write."), QStringLiteral("file")},
        {QStringLiteral("prefix"), QStringLiteral("First piece of the request path."), QStringLiteral("text")},
        {QStringLiteral("path"), QStringLiteral("Second piece of the request path."), QStringLiteral("text")},
        {QStringLiteral("access-key-file"), QStringLiteral("File holding the access key, - for standard input."),
         QStringLiteral("file")},
        {QStringLiteral("server"), QStringLiteral("A server, repeatable."), QStringLiteral("name=address")},
        {QStringLiteral("current"), QStringLiteral("Name of the server in use."), QStringLiteral("name")},
        {QStringLiteral("attribute-key-file"), QStringLiteral("Attribute key file (64 hex digits)."),
         QStringLiteral("file")},
    });
    // Handles --help itself and exits on unknown options, so the code below only sees parsed
    // input.
    parser.process(app);

    // The attribute key file is set before dispatching, so both write and show use the chosen
    // file.
    if (parser.isSet(QStringLiteral("attribute-key-file")))
        kovara::upgrade::setAttributeKeyFile(parser.value(QStringLiteral("attribute-key-file")));

    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    // "write" takes no extra positional argument and "show" takes exactly one, the file.
    if (command == QLatin1String("write") && positional.size() == 1)
        return writeFile(parser);
    if (command == QLatin1String("show") && positional.size() == 2)
        return showFile(positional.at(1));
    // Reached for any other command or argument count; showHelp prints the usage and ends the
    // process with code 2, so main needs no return after it.
    parser.showHelp(2);
}
