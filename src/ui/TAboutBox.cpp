#include "ui/TAboutBox.h"

#include <algorithm>

#include <QLayout>
#include <QPushButton>

#include "ui/CommandIcons.h"
#include "ui_TAboutBox.h"

namespace zenkaru {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Its designed size, or more when the desktop's font needs it; laid out at once, as it may be
    // asked about before it is first shown.
    const int width = std::max(size().width(), minimumSizeHint().width());
    const int height = std::max(size().height(), layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                                               : minimumSizeHint().height());
    setFixedSize(width, height);
    layout()->setGeometry(rect());
    ui->Panel1->layout()->setGeometry(ui->Panel1->contentsRect());
    setModal(true);
    ui->ProgramIcon->setPixmap(ProgramIcon().pixmap(QSize(32, 32), devicePixelRatio()));
    ui->ProgramIcon->setAccessibleName(QStringLiteral("プログラムのアイコン"));
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutBox::~TAboutBox() = default;

} // namespace zenkaru
