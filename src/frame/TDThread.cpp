/*
 * Runs a worker job behind a modal progress dialog. start_job creates a c_thread, gives it the job
 * and resumes it, then starts two timers. Timer1 polls is_running and ends the dialog with 1 once
 * the worker stops, while refresh_ copies bar and second_line into the widgets. Every ending goes
 * through done, which stops both timers and asks a still-running worker to stop unless the result
 * is 1, then releases and deletes the thread before the dialog closes.
 */
#include "frame/TDThread.h"

#include "platform/ui/ui_dialogs.h"
#include "platform/ui/ui_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TDThread::TDThread(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDThread"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(ui::u8("実行中..."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    CancelBtn = new QPushButton(ui::u8("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // Escape rejects the dialog, as the cancel button does.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(k_poll_ms);
    connect(Timer1, &QTimer::timeout, this, &TDThread::poll);
    // The job's outputs are shown more often than the worker is polled.
    refresh_ = new QTimer(this);
    refresh_->setInterval(100);
    connect(refresh_, &QTimer::timeout, this, &TDThread::show_progress);
}

// Covers a dialog destroyed while its worker still runs. In the normal path done has already reset
// thread_, so this does nothing.
TDThread::~TDThread() {
    if (thread_) {
        if (thread_->is_running()) {
            thread_->request_stop();
            thread_->wait_for();
        }
        thread_->release_job();
    }
}

int TDThread::start_job(const QString& caption, const QString& first_line, c_thread_job* job,
                        int kind) {
    setWindowTitle(caption);
    Label1->setText(first_line);
    thread_ = std::make_unique<c_thread>();
    // When set_job or resume fails, the new thread is dropped at once and both timers stay
    // stopped.
    if (int r = thread_->set_job(kind, job); r != 0) {
        thread_.reset();
        return -2;
    }
    if (thread_->resume() != 0) {
        thread_.reset();
        return -1;
    }
    Timer1->start();
    refresh_->start();
    return 0;
}

void TDThread::show_progress() {
    ProgressBar1->setValue(bar.position());
    // The label is redrawn only when the text's version has changed since the last refresh, which
    // saves a locked copy and a conversion on most ticks.
    if (second_line.version() != shown_version_) {
        shown_version_ = second_line.version();
        Label2->setText(ui::path_to_qt(second_line.get()));
    }
}

void TDThread::poll() {
    show_progress();
    // Once is_running reads false the job's results are complete. The job is released here, and
    // done(1) then skips the stop request.
    if (thread_ && !thread_->is_running()) {
        Timer1->stop();
        thread_->release_job();
        done(1);
    }
}

void TDThread::done(int result) {
    Timer1->stop();
    refresh_->stop();
    if (thread_) {
        // Any result other than 1 counts as a cancel, including the 0 that reject passes when
        // Escape is pressed. The stop request raises the job's cancel flag, and the wait lasts
        // until the worker ends.
        if (result != 1) {
            Label1->setText(ui::u8("停止中"));
            if (thread_->is_running()) {
                thread_->request_stop();
                if (thread_->is_running()) thread_->wait_for();
            }
        }
        thread_->release_job();
        thread_.reset();
    }
    // Every result collapses to 1 or 2, so exec reports only finished or cancelled.
    QDialog::done(result == 1 ? 1 : 2);
}

int TDThread::run() {
    ui::place_near_cursor(*this);
    return exec() == 1 ? 1 : 2;
}
