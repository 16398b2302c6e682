/*
 * Lays out the frames of a sheet in rows, then turns the layout into an atlas image and a property
 * list. pack() must run first, because it writes each frame's x and y and the atlas size that the
 * other two take as input. Those two only read the frames, so they agree as long as nothing
 * changes in between.
 */
#include "tools/assetgen/AtlasWriter.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace assetgen {

namespace {

// Shelf packing at a given width; returns the height used, or a huge value when a frame does not fit.
int shelfPack(std::vector<PackedFrame*>& order, int width) {
    int x = AtlasWriter::PADDING, y = AtlasWriter::PADDING, shelf = 0;
    for (PackedFrame* f : order) {
        const int fw = f->image->width(), fh = f->image->height();
        // A frame needs padding on both sides: at width 64 one of 60 pixels just fits (60 + 4),
        // and one of 61 does not.
        if (fw + 2 * AtlasWriter::PADDING > width) {
            return std::numeric_limits<int>::max();
        }
        if (x + fw + AtlasWriter::PADDING > width) {
            x = AtlasWriter::PADDING;
            y += shelf + AtlasWriter::PADDING;
            shelf = 0;
        }
        f->x = x;
        f->y = y;
        x += fw + AtlasWriter::PADDING;
        shelf = std::max(shelf, fh);
    }
    // The last row is still open here, so its height is added along with the bottom padding. With
    // no frames this gives 0 + 2 + 2 = 4.
    return y + shelf + AtlasWriter::PADDING;
}

// Building a new string one character at a time keeps the ampersand of an inserted entity from
// being escaped again.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
            break;
        }
    }
    return out;
}

} // namespace

// Each frame needs an image at most 2044 pixels wide, since 2044 plus padding on both sides
// reaches MAX_WIDTH. Sorting pointers leaves the caller's vector, and so the order in the property
// list, unchanged.
void AtlasWriter::pack(std::vector<PackedFrame>& frames, int& width, int& height) {
    std::vector<PackedFrame*> order;
    for (PackedFrame& f : frames) {
        order.push_back(&f);
    }
    std::stable_sort(order.begin(), order.end(), [](const PackedFrame* a, const PackedFrame* b) {
        if (a->image->height() != b->image->height()) {
            return a->image->height() > b->image->height();
        }
        // Breaking ties by name makes the layout independent of input order when names are unique.
        return a->name < b->name;
    });
    // Try the widths up to the maximum and keep the one with the smallest longer side (textures are limited
    // by their longer side), then the smallest area.
    int bestSide = std::numeric_limits<int>::max();
    long bestArea = std::numeric_limits<long>::max();
    int bestWidth = MAX_WIDTH;
    for (int w = 64; w <= MAX_WIDTH; w += 16) {
        const int h = shelfPack(order, w);
        if (h == std::numeric_limits<int>::max()) {
            continue;
        }
        const int side = std::max(w, h);
        const long area = static_cast<long>(w) * h;
        // Strict comparisons keep the narrower width on a full tie. For example, 128 x 256 beats
        // 256 x 256: the longer side is equal but the area is smaller.
        if (side < bestSide || (side == bestSide && area < bestArea)) {
            bestSide = side;
            bestArea = area;
            bestWidth = w;
        }
    }
    width = bestWidth;
    // Packs again because every trial overwrites x and y, which now hold the places for the last
    // width tried.
    height = shelfPack(order, bestWidth);
}

std::vector<std::uint8_t> AtlasWriter::atlasPng(const std::vector<PackedFrame>& frames, int width, int height) {
    Canvas atlas(width, height);
    cairo_t* cr = atlas.cr();
    // SOURCE copies colour and alpha as they are instead of blending them with what the atlas
    // holds.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const PackedFrame& f : frames) {
        cairo_set_source_surface(cr, f.image->surface(), f.x, f.y);
        cairo_rectangle(cr, f.x, f.y, f.image->width(), f.image->height());
        cairo_fill(cr);
    }
    return atlas.png();
}

std::string AtlasWriter::plist(const std::vector<PackedFrame>& frames, int width, int height,
                               const std::string& textureFile) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<plist version=\"1.0\">\n"
        << "<dict>\n"
        << "    <key>frames</key>\n"
        << "    <dict>\n";
    for (const PackedFrame& f : frames) {
        // The image size serves as both frame size and sourceSize, with no offset or rotation,
        // because pack() neither trims nor turns frames.
        const int w = f.image->width(), h = f.image->height();
        out << "        <key>" << xmlEscape(f.name) << "</key>\n"
            << "        <dict>\n"
            << "            <key>frame</key>\n"
            << "            <string>{{" << f.x << "," << f.y << "},{" << w << "," << h << "}}</string>\n"
            << "            <key>offset</key>\n"
            << "            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n"
            << "            <false/>\n"
            << "            <key>sourceSize</key>\n"
            << "            <string>{" << w << "," << h << "}</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n"
        << "    <key>metadata</key>\n"
        << "    <dict>\n"
        << "        <key>format</key>\n"
        << "        <integer>2</integer>\n"
        << "        <key>size</key>\n"
        << "        <string>{" << width << "," << height << "}</string>\n"
        << "        <key>textureFileName</key>\n"
        << "        <string>" << xmlEscape(textureFile) << "</string>\n"
        << "    </dict>\n"
        << "</dict>\n"
        << "</plist>\n";
    return out.str();
}

} // namespace assetgen
