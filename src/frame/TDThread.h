// The small modal dialog that shows a running worker job (the file search):
// two lines of text, a progress bar and a cancel button. A timer polls the
// worker once a second; the dialog ends with 1 when the job finished by
// itself and 2 when it was cancelled.
#pragma once

#include "foundation/c_thread.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TDThread : public QDialog {
    Q_OBJECT
  public:
    explicit TDThread(QWidget* parent = nullptr);
    ~TDThread() override;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QTimer* Timer1 = nullptr;

    // Where the job writes its progress from the worker (hand them to the
    // job before start_job: its bar, and its folder-text callback with
    // c_progress_text::sink); the dialog shows them.
    c_progress_bar bar;
    c_progress_text second_line;

    // Sets the caption and the first line, starts the job on a new worker
    // and the poll timer: 0; -1 the worker could not be made or started;
    // -2 set_job refused the job.
    int start_job(const QString& caption, const QString& first_line, c_thread_job* job, int kind);
    // Runs the dialog: 1 the job finished, 2 cancelled.
    int run();

    c_thread* thread() const { return thread_.get(); }
    static constexpr int k_poll_ms = 1000;

  protected:
    void done(int result) override;

  private:
    void poll();
    void show_progress();
    std::unique_ptr<c_thread> thread_;
    std::uint32_t shown_version_ = 0;
    QTimer* refresh_ = nullptr;
};
