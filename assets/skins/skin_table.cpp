// Writes the files of a skin set through the editor's own record code:
//   skin_table table SKIN.DAT  NAME X Y WIDTH HEIGHT FILE KIND  [...]
//   skin_table saves SAVE.DAT  NAME [...]
// Texts are UTF-8 on the command line and CP932 in the files.
#include "SkinFile.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: skin_table table|saves FILE ...\n");
        return 2;
    }
    const QString out = QString::fromUtf8(argv[2]);
    AtomicFile::Result written;
    if (std::strcmp(argv[1], "table") == 0) {
        if ((argc - 3) % 7 != 0) {
            std::fprintf(stderr, "skin_table: a record is NAME X Y WIDTH HEIGHT FILE KIND\n");
            return 2;
        }
        QList<SkinRecord> records;
        for (int i = 3; i < argc; i += 7) {
            SkinRecord r;
            r.name = QString::fromUtf8(argv[i]);
            r.x = static_cast<qint16>(std::atoi(argv[i + 1]));
            r.y = static_cast<qint16>(std::atoi(argv[i + 2]));
            r.width = static_cast<qint16>(std::atoi(argv[i + 3]));
            r.height = static_cast<qint16>(std::atoi(argv[i + 4]));
            r.file = QString::fromUtf8(argv[i + 5]);
            r.kind = QString::fromUtf8(argv[i + 6]);
            records.append(r);
        }
        written = SkinFile::writeTable(out, records);
    } else if (std::strcmp(argv[1], "saves") == 0) {
        QStringList names;
        for (int i = 3; i < argc; ++i)
            SkinFile::addSave(names, QString::fromUtf8(argv[i]));
        written = SkinFile::writeSaves(out, names);
    } else {
        std::fprintf(stderr, "skin_table: unknown command %s\n", argv[1]);
        return 2;
    }
    if (!written) {
        std::fprintf(stderr, "skin_table: %s: %s\n", argv[2],
                     written.error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
