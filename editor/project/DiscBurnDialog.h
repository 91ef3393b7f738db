#pragma once

#include "DiscBurner.h"

#include <QDialog>

// "書き込み": burns a disc image. Drive chooser, medium line, speed chooser, the verify box,
// a progress bar and the buttons "書き込み" and "閉じる" (cancel while writing). The drives are
// scanned and the medium inspected off the GUI thread.
class DiscBurnDialog : public QDialog {
    Q_OBJECT
public:
    // `drives` replaces the scan (tests pass a "stdio:" pseudo-drive); empty: scan for drives.
    explicit DiscBurnDialog(const QString& imagePath, QWidget* parent = nullptr,
                            QList<DiscBurner::Drive> drives = {});
    ~DiscBurnDialog() override;
};
