// The grid as a list view in report mode: columns, rows of a tree flattened with indentation,
// check boxes, images per cell and cells the dialog paints itself.
#include <algorithm>

#include "platform/win32/wide_text.h"
#include "ui/win32/dib_info.h"
#include "ui/win32/ui_form_window.h"
#include "ui/win32/ui_gdi_canvas.h"

namespace kva::platform::win32 {

namespace {

constexpr UINT kUnchecked = 1; // state images of a list view's check boxes
constexpr UINT kChecked = 2;

void flatten(const std::vector<ui::GridRow>& rows, std::vector<int>& path,
             std::vector<std::vector<int>>& paths) {
    for (std::size_t index = 0; index < rows.size(); ++index) {
        path.push_back(static_cast<int>(index));
        paths.push_back(path);
        flatten(rows[index].children, path, paths);
        path.pop_back();
    }
}

const ui::GridRow* rowAt(const ui::Control& grid, const std::vector<int>& path) {
    const std::vector<ui::GridRow>* level = &grid.rows;
    const ui::GridRow* row = nullptr;
    for (const int index : path) {
        if (index < 0 || static_cast<std::size_t>(index) >= level->size()) {
            return nullptr;
        }
        row = &(*level)[static_cast<std::size_t>(index)];
        level = &row->children;
    }
    return row;
}

void appendRows(const std::vector<ui::GridRow>& rows, bool withChecks, std::string& key) {
    for (const ui::GridRow& row : rows) {
        key += '[';
        if (withChecks) {
            key += row.checked ? '1' : '0';
        } else {
            key += row.checkable ? 'c' : '-';
            for (const std::string& cell : row.cells) {
                key += cell;
                key += '\x1F';
            }
            for (const int image : row.cellImages) {
                key += std::to_string(image) + ',';
            }
        }
        appendRows(row.children, withChecks, key);
        key += ']';
    }
}

std::string rowsKeyOf(const ui::Control& grid, bool withChecks) {
    std::string key;
    appendRows(grid.rows, withChecks, key);
    return key;
}

HBITMAP bitmapOf(const ui::Bitmap& image) {
    const BITMAPINFO info = topDownRgbInfo(image.width, image.height);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const std::size_t count =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (bitmap && bits && image.pixels.size() >= count) {
        std::copy_n(image.pixels.begin(), count, static_cast<std::uint32_t*>(bits));
    }
    return bitmap;
}

int imageOf(const ui::GridRow& row, std::size_t column) {
    return column < row.cellImages.size() ? row.cellImages[column] : -1;
}

} // namespace

void FormWindow::syncGrid(const ui::Control& grid, Child& child) {
    std::string columnsKey;
    for (const ui::GridColumn& column : grid.columns) {
        columnsKey += column.caption + '\x1F' + std::to_string(column.width) + '\x1F' +
                      std::to_string(column.headerImage) + '\x1E';
    }
    if (!child.images && !grid.images.empty() && grid.images.front().width > 0) {
        const ui::Bitmap& first = grid.images.front();
        child.images = ImageList_Create(first.width, first.height, ILC_COLOR32 | ILC_MASK,
                                        static_cast<int>(grid.images.size()), 0);
        for (const ui::Bitmap& image : grid.images) {
            const HBITMAP bitmap = bitmapOf(image);
            if (image.transparent) {
                const std::uint32_t key = *image.transparent;
                ImageList_AddMasked(child.images, bitmap,
                                    RGB((key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF));
            } else {
                ImageList_Add(child.images, bitmap, nullptr);
            }
            DeleteObject(bitmap);
        }
        ListView_SetImageList(child.window, child.images, LVSIL_SMALL);
    }
    if (columnsKey != child.columnsKey) {
        child.columnsKey = columnsKey;
        while (ListView_DeleteColumn(child.window, 0)) {
        }
        for (std::size_t index = 0; index < grid.columns.size(); ++index) {
            std::wstring caption = widen(grid.columns[index].caption);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            column.pszText = caption.data();
            column.cx = scaled(grid.columns[index].width);
            column.iSubItem = static_cast<int>(index);
            if (grid.columns[index].headerImage >= 0 && child.images) {
                column.mask |= LVCF_FMT | LVCF_IMAGE;
                column.fmt = LVCFMT_LEFT | LVCFMT_IMAGE;
                column.iImage = grid.columns[index].headerImage;
            }
            ListView_InsertColumn(child.window, static_cast<int>(index), &column);
        }
        child.rowsKey.clear();
    }
    const std::string rowsKey = rowsKeyOf(grid, false);
    if (rowsKey != child.rowsKey || child.rowPaths.empty() != grid.rows.empty()) {
        child.rowsKey = rowsKey;
        fillGrid(grid, child);
        child.checksKey.clear();
        child.itemIndex = -2;
    }
    const std::string checksKey = rowsKeyOf(grid, true);
    if (checksKey != child.checksKey) {
        child.checksKey = checksKey;
        for (std::size_t item = 0; item < child.rowPaths.size(); ++item) {
            const ui::GridRow* row = rowAt(grid, child.rowPaths[item]);
            const UINT state = !row->checkable ? 0 : row->checked ? kChecked : kUnchecked;
            ListView_SetItemState(child.window, static_cast<int>(item),
                                  INDEXTOSTATEIMAGEMASK(state), LVIS_STATEIMAGEMASK);
        }
    }
    if (grid.itemIndex != child.itemIndex) {
        child.itemIndex = grid.itemIndex;
        const auto selected = std::find(child.rowPaths.begin(), child.rowPaths.end(),
                                        std::vector<int>{grid.itemIndex});
        ListView_SetItemState(child.window, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (selected != child.rowPaths.end()) {
            const int item = static_cast<int>(selected - child.rowPaths.begin());
            ListView_SetItemState(child.window, item, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
            ListView_EnsureVisible(child.window, item, FALSE);
        }
    }
}

void FormWindow::fillGrid(const ui::Control& grid, Child& child) {
    ListView_DeleteAllItems(child.window);
    child.rowPaths.clear();
    std::vector<int> path;
    flatten(grid.rows, path, child.rowPaths);
    bool anyCheckable = false;
    for (std::size_t item = 0; item < child.rowPaths.size(); ++item) {
        const ui::GridRow& row = *rowAt(grid, child.rowPaths[item]);
        anyCheckable = anyCheckable || row.checkable;
        for (std::size_t column = 0; column < std::max<std::size_t>(1, row.cells.size());
             ++column) {
            std::wstring text = column < row.cells.size() ? widen(row.cells[column]) : L"";
            LVITEMW entry{};
            entry.mask = LVIF_TEXT | LVIF_IMAGE;
            entry.iItem = static_cast<int>(item);
            entry.iSubItem = static_cast<int>(column);
            entry.pszText = text.data();
            entry.iImage = imageOf(row, column);
            if (column == 0) {
                entry.mask |= LVIF_PARAM | LVIF_INDENT;
                entry.lParam = static_cast<LPARAM>(item);
                entry.iIndent = static_cast<int>(child.rowPaths[item].size()) - 1;
                ListView_InsertItem(child.window, &entry);
            } else {
                ListView_SetItem(child.window, &entry);
            }
        }
    }
    const DWORD checks = anyCheckable ? LVS_EX_CHECKBOXES : 0;
    ListView_SetExtendedListViewStyleEx(child.window, LVS_EX_CHECKBOXES, checks);
}

LRESULT FormWindow::onGridNotify(ui::Control& grid, Child& child, const NMHDR& header) {
    if (header.code == NM_CUSTOMDRAW) {
        return onGridDraw(grid, *reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
    }
    if (syncing_) {
        return 0;
    }
    if (header.code == NM_CLICK) {
        // A click on a cell of a top-level row tells the form the cell; elsewhere the grid.
        const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
        LVHITTESTINFO hit{};
        hit.pt = click.ptAction;
        ListView_SubItemHitTest(child.window, &hit);
        const bool onCell =
            hit.iItem >= 0 && static_cast<std::size_t>(hit.iItem) < child.rowPaths.size() &&
            child.rowPaths[static_cast<std::size_t>(hit.iItem)].size() == 1 && hit.iSubItem >= 0 &&
            static_cast<std::size_t>(hit.iSubItem) < grid.columns.size();
        if (onCell) {
            const int row = child.rowPaths[static_cast<std::size_t>(hit.iItem)].front();
            child.itemIndex = row;
            form_.clickCell(grid.name, row, hit.iSubItem);
        } else {
            form_.click(grid.name);
        }
        afterEvent();
        return 0;
    }
    if (header.code != LVN_ITEMCHANGED) {
        return 0;
    }
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    if (!(change.uChanged & LVIF_STATE) || change.iItem < 0 ||
        static_cast<std::size_t>(change.iItem) >= child.rowPaths.size()) {
        return 0;
    }
    const std::vector<int> path = child.rowPaths[static_cast<std::size_t>(change.iItem)];
    const UINT before = (change.uOldState & LVIS_STATEIMAGEMASK) >> 12;
    const UINT after = (change.uNewState & LVIS_STATEIMAGEMASK) >> 12;
    const ui::GridRow* row = rowAt(grid, path);
    if (before != after && before != 0 && after != 0 && row && row->checkable) {
        form_.tick(grid.name, path, after == kChecked);
        afterEvent();
        return 0;
    }
    const bool selected = (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
    if (selected && path.size() == 1 && grid.itemIndex != path.front()) {
        child.itemIndex = path.front();
        form_.select(grid.name, path.front());
        afterEvent();
    }
    return 0;
}

LRESULT FormWindow::onGridDraw(const ui::Control& grid, NMLVCUSTOMDRAW& draw) {
    if (!grid.onAfterCellPaint) {
        return CDRF_DODEFAULT;
    }
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
        break;
    default:
        return CDRF_DODEFAULT;
    }
    const Child* child = childOf(grid);
    const auto item = static_cast<std::size_t>(draw.nmcd.lItemlParam);
    if (!child || item >= child->rowPaths.size() || child->rowPaths[item].size() != 1) {
        return CDRF_DODEFAULT;
    }
    RECT rect{};
    ListView_GetSubItemRect(child->window, static_cast<int>(draw.nmcd.dwItemSpec), draw.iSubItem,
                            draw.iSubItem == 0 ? LVIR_LABEL : LVIR_BOUNDS, &rect);
    GdiCanvas canvas(draw.nmcd.hdc, font_);
    grid.onAfterCellPaint(canvas, static_cast<std::size_t>(child->rowPaths[item].front()),
                          draw.iSubItem,
                          ui::CellRect{rect.left, rect.top, rect.right, rect.bottom});
    return CDRF_DODEFAULT;
}

} // namespace kva::platform::win32
