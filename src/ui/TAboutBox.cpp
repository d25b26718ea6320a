#include "ui/TAboutBox.h"

#include <QPushButton>

#include "ui/CommandIcons.h"
#include "ui_TAboutBox.h"

namespace zenkaru {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    setModal(true);
    ui->ProgramIcon->setPixmap(ProgramIcon().pixmap(QSize(32, 32), devicePixelRatio()));
    ui->ProgramIcon->setAccessibleName(QStringLiteral("プログラムのアイコン"));
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutBox::~TAboutBox() = default;

} // namespace zenkaru
