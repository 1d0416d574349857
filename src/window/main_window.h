// The top-level window: relative placement of floating widgets and the close request.
#pragma once

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

// Where a floating widget's anchor point sits.
enum class Anchor { center, north, south_east };

class MainWindow final : public QWidget {
  public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Places w at (relx, rely) of the window by its anchor; a size of 0 keeps its own.
    void place(QWidget* w, double relx, double rely, Anchor anchor, int width = 0, int height = 0);
    void unplace(QWidget* w);
    bool is_placed(const QWidget* w) const;

    // Run in place of closing when the user or the window manager closes the window.
    void on_close_requested(std::function<void()> requested) {
        _close_requested = std::move(requested);
    }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Placement {
        QWidget* widget;
        double relx, rely;
        Anchor anchor;
        int width, height;
    };
    void apply(const Placement& p);
    std::vector<Placement> _placed;
    std::function<void()> _close_requested;
};
