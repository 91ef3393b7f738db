#include "DiscBurnDialog.h"

DiscBurnDialog::DiscBurnDialog(const QString& imagePath, QWidget* parent,
                               QList<DiscBurner::Drive> drives)
    : QDialog(parent) {
    Q_UNUSED(imagePath);
    Q_UNUSED(drives);
}

DiscBurnDialog::~DiscBurnDialog() = default;
