// A scroll view that shows a column of cells from a data source, building only the cells that
// are on screen: a cell that scrolls out of the view is handed back (dequeueCell) for the next
// index that comes into it, so a list of any length holds about as many cells as the view can
// show. Cells are nodes placed by their bottom-left corner in the container; with TOP_DOWN
// filling cell 0 is at the top and the list starts scrolled to it.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/ScrollView.h"

namespace engine {

class TableView;

// One row of a table. A cell keeps its index while the table uses it; -1 while it waits for
// reuse.
class TableViewCell : public Node {
  public:
    static TableViewCell* create() { return engine::create<TableViewCell>(); }
    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }
    // Forgets the index (the table calls it when the cell leaves the view).
    void reset() { idx_ = -1; }

  private:
    long idx_ = -1;
};

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    // The size of the cell at `idx`, in points; only the height counts for the layout.
    virtual Size tableCellSizeForIndex(TableView* table, long idx) = 0;
    // The cell to show at `idx`: one from table->dequeueCell() when there is one, else a new
    // (autoreleased) one. The table sets its index and position.
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
  public:
    // A tap on a cell (a touch that did not scroll the list).
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
};

class TableView : public ScrollView {
  public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    // A table of `viewSize` points over `dataSource` (not owned), autoreleased. Call
    // reloadData() once it is set up.
    static TableView* create(TableViewDataSource* dataSource, Size viewSize) {
        return engine::create<TableView>(dataSource, viewSize);
    }
    bool init(TableViewDataSource* dataSource, Size viewSize);

    // Also the scroll delegate; not owned, may be null.
    void setDelegate(TableViewDelegate* delegate);
    void setVerticalFillOrder(VerticalFillOrder order);

    // Asks the data source again for the count, the sizes and the visible cells; the cells in
    // use go back for reuse first. With TOP_DOWN the list shows its first cells afterwards.
    void reloadData();
    // A cell waiting for reuse (taken off the waiting list), or null.
    TableViewCell* dequeueCell();
    // The cell in use at `idx`, or null when that row is not on screen.
    TableViewCell* cellAtIndex(long idx) const;
    // Cells in use, in order of index.
    const std::vector<TableViewCell*>& cellsInUse() const { return used_; }
    size_t freeCellCount() const { return free_.size(); }
    // The bottom-left corner of the cell at `idx` in the container.
    Vec2 offsetFromIndex(long idx) const;
    // The index of the row at height y of the container, or -1 outside the rows.
    long indexFromOffset(float y) const;

  protected:
    void onTap(Vec2 containerPoint) override;
    void onScrolled() override;

  private:
    // Brings the cells in use in line with the rows now in view.
    void updateCells();
    void recycle(TableViewCell* cell);

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BOTTOM_UP;
    // Heights from the top of the list (TOP_DOWN) or the bottom (BOTTOM_UP): row i spans
    // [edges_[i], edges_[i + 1]).
    std::vector<float> edges_;
    std::vector<TableViewCell*> used_;  // children of the container, retained by it
    std::vector<RefPtr<TableViewCell>> free_;
    bool reloading_ = false;
};

}  // namespace engine
