#include "ui/TfrmMain.h"

#include <algorithm>

#include <QLabel>
#include <QProgressBar>

#include "ui/ConversionRunner.h"
#include "ui/NewNamePreview.h"
#include "ui/ShootingDateReader.h"

namespace zenkaru {

void TfrmMain::connectDateReader()
{
    ShootingDateReader& reader = m_preview->dateReader();
    connect(&reader, &ShootingDateReader::started, this, [this](int files) {
        m_statusHint->hide();
        m_pbarProgress->setMaximum(std::max(files, 1));
        m_pbarProgress->setValue(0);
        m_pbarProgress->setFormat(QStringLiteral("撮影日時を読み込み中 %v / %m"));
        m_pbarProgress->setTextVisible(true);
        m_pbarProgress->setToolTip(QStringLiteral("新しい名前は撮影日時を読み終えてから表示します"));
    });
    connect(&reader, &ShootingDateReader::progressed, this, [this](int done) { m_pbarProgress->setValue(done); });
    connect(&reader, &ShootingDateReader::finished, this, [this](bool complete) {
        m_pbarProgress->setValue(0);
        m_pbarProgress->setTextVisible(false);
        m_pbarProgress->setToolTip(QString());
        showPreviewState();
        // An order asked for while reading sorts the rows once their dates are all in; a folder
        // changed meanwhile drops it.
        const bool order = m_takenOrderPending && complete;
        m_takenOrderPending = false;
        if (order) {
            TakenOrderExecute();
        }
    });
}

void TfrmMain::showDateNote(const QString& text)
{
    // Over the bar even while it counts the dates read: the note says why a command waits.
    m_statusHint->setText(text);
    m_statusHint->setVisible(!text.isEmpty() && !m_runner->running());
}

} // namespace zenkaru
