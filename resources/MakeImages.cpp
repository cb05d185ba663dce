// Writes the game's embedded images: the piece template "FIGURA" (256-colour
// BMP), the four square-board tiles (16-colour BMPs) and the application icon
// "MAINICON" (32x32 and 16x16, 16 colours). Usage: make_images OUTPUT_DIR
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

using Picture = std::vector<std::vector<Rgb>>; // [row][column], row 0 at the top

// The standard 16-colour palette.
const std::array<Rgb, 16> Vga{{{0, 0, 0},
                               {128, 0, 0},
                               {0, 128, 0},
                               {128, 128, 0},
                               {0, 0, 128},
                               {128, 0, 128},
                               {0, 128, 128},
                               {192, 192, 192},
                               {128, 128, 128},
                               {255, 0, 0},
                               {0, 255, 0},
                               {255, 255, 0},
                               {0, 0, 255},
                               {255, 0, 255},
                               {0, 255, 255},
                               {255, 255, 255}}};

// Eight levels of red by eight of green by four of blue make 256 entries, blue changing fastest.
// The index is 32 * red level + 4 * green level + blue level, so (32, 0, 0) is entry 32 and white
// is 255.
std::vector<Rgb> Palette256() {
    const int rg[] = {0, 32, 64, 96, 128, 160, 192, 255};
    const int b[] = {0, 64, 128, 255};
    std::vector<Rgb> p;
    for (int r : rg)
        for (int g : rg)
            for (int bl : b) p.push_back({std::uint8_t(r), std::uint8_t(g), std::uint8_t(bl)});
    return p;
}

// Low byte first, as BMP and ICO files need, whatever the byte order of the machine running this.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, unsigned v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Matches exactly and ends the whole program on a miss, so a picture may use only colours that its
// palette holds. With duplicate entries the first would win.
int IndexOf(const std::vector<Rgb>& palette, Rgb c) {
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == c) return int(i);
    std::fprintf(stderr, "colour %d,%d,%d not in palette\n", c.r, c.g, c.b);
    std::exit(1);
}

// Info header, palette and bottom-up pixel rows; `heightFactor` 2 for icons.
std::vector<std::uint8_t> Dib(const Picture& pic, const std::vector<Rgb>& palette, int bits,
                              int heightFactor) {
    // Needs at least one row, and every row as long as the first.
    const int h = int(pic.size()), w = int(pic[0].size());
    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, unsigned(w));
    // A positive height marks the rows as stored bottom-up, which the loop below relies on.
    Put32(out, unsigned(h * heightFactor));
    Put16(out, 1);
    Put16(out, unsigned(bits));
    // Zero for no compression; the image size after it may then be left zero too.
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, unsigned(palette.size()));
    Put32(out, 0);
    for (Rgb c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    // Rows are padded to a multiple of four bytes: 16 pixels of 4 bits are 64 bits, so 8 bytes.
    const int rowBytes = ((w * bits + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(std::size_t(rowBytes), 0);
        for (int x = 0; x < w; ++x) {
            const int i = IndexOf(palette, pic[y][x]);
            // Any depth but 8 is packed as 4 bits, the left pixel of each pair in the high half of
            // the byte. Indices must then stay below 16, or they would spill into the neighbour.
            if (bits == 8)
                row[std::size_t(x)] = std::uint8_t(i);
            else
                row[std::size_t(x / 2)] |= std::uint8_t(x % 2 == 0 ? i << 4 : i);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> Bmp(const Picture& pic, const std::vector<Rgb>& palette, int bits) {
    const std::vector<std::uint8_t> dib = Dib(pic, palette, bits, 1);
    std::vector<std::uint8_t> out{'B', 'M'};
    Put32(out, unsigned(14 + dib.size()));
    Put32(out, 0);
    // Where the pixels start: past the 14-byte file header, the 40-byte info header and the
    // palette. That is 118 for 16 colours and 1078 for 256.
    Put32(out, unsigned(14 + 40 + 4 * palette.size()));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

// Builds all images before the directory, because each directory entry holds its image's byte size
// and its offset in the file.
std::vector<std::uint8_t> Ico(const std::vector<Picture>& pics) {
    std::vector<std::vector<std::uint8_t>> images;
    for (const Picture& pic : pics) {
        // The height is doubled because the header counts the colour rows and the one-bit mask
        // rows that follow them.
        std::vector<std::uint8_t> img = Dib(pic, {Vga.begin(), Vga.end()}, 4, 2);
        // Mask rows are padded to four bytes as well, so a 16-pixel row takes 4 bytes rather than
        // 2.
        const std::size_t maskRow = ((pic[0].size() + 31) / 32) * 4;
        img.insert(img.end(), maskRow * pic.size(), 0); // every pixel opaque
        images.push_back(img);
    }
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, unsigned(pics.size()));
    // The first image follows the 6-byte header and one 16-byte entry per image. With two images
    // that is 38; a 32x32 image takes 40 + 64 + 512 + 128 = 744 bytes, so the second starts at
    // 782.
    unsigned offset = unsigned(6 + 16 * pics.size());
    for (std::size_t k = 0; k < pics.size(); ++k) {
        out.push_back(std::uint8_t(pics[k][0].size()));
        out.push_back(std::uint8_t(pics[k].size()));
        out.push_back(16);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 4);
        Put32(out, unsigned(images[k].size()));
        Put32(out, offset);
        offset += unsigned(images[k].size());
    }
    // Same order as the entries above, or the offsets would point at the wrong images.
    for (const auto& img : images) out.insert(out.end(), img.begin(), img.end());
    return out;
}

// The pawn: 0 background, 1 outline, 2 body.
std::array<std::array<int, 32>, 32> Pawn() {
    std::array<std::array<int, 32>, 32> p{};
    for (int x = 14; x <= 17; ++x) p[1][x] = 1;
    for (int x : {12, 13, 18, 19}) p[2][x] = 1;
    for (int x = 14; x <= 17; ++x) p[2][x] = 2;
    for (int y = 3; y <= 28; ++y) {
        // Leftmost body column of the row; 10 stands for rows 23 to 28. The right edge is its
        // mirror, 31 - a, with the outline one column further out on each side: row 3 has body 13
        // to 18 and outline at 12 and 19.
        int a = 10;
        if (y == 3)
            a = 13;
        else if (y <= 7)
            a = 12;
        else if (y <= 10)
            a = 13;
        else if (y <= 15)
            a = 14;
        else if (y <= 17)
            a = 13;
        else if (y <= 19)
            a = 12;
        else if (y <= 22)
            a = 11;
        for (int x = a; x <= 31 - a; ++x) p[y][x] = 2;
        p[y][a - 1] = 1;
        p[y][32 - a] = 1;
    }
    // Closes the base, running between the outline columns 9 and 22 of the rows above it.
    for (int x = 9; x <= 22; ++x) p[29][x] = 1;
    return p;
}

Picture Figura() {
    const auto pawn = Pawn();
    // Indexed by the pawn's values 0, 1 and 2. All three must be in Palette256, and the background
    // differs from the black outline so that the two stay distinct.
    const Rgb colours[] = {{32, 0, 0}, {0, 0, 0}, {255, 255, 255}};
    Picture pic(32, std::vector<Rgb>(32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pic[y][x] = colours[pawn[y][x]];
    return pic;
}

// The top-left check has colour a. `check` must not be zero; at 1 the picture repeats every two
// pixels both ways, the pattern IsDither in picture/Tile.cpp looks for.
Picture Checks(Rgb a, Rgb b, int size, int check) {
    const auto n = static_cast<std::size_t>(size);
    Picture pic(n, std::vector<Rgb>(n));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) pic[y][x] = ((x / check + y / check) % 2 == 0) ? a : b;
    return pic;
}

// A blue pawn with a navy outline on maroon and yellow checks.
Picture Icon(int size) {
    const auto pawn = Pawn();
    // A quarter of the size gives four checks across at both sizes: 8 pixels wide at 32, 4 at 16.
    Picture pic = Checks({128, 0, 0}, {255, 255, 0}, size, size / 4);
    // Each icon pixel stands for a step x step block of the pawn, 2 x 2 at size 16, so the size
    // must divide 32.
    const int step = 32 / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool outline = false, body = false;
            for (int dy = 0; dy < step; ++dy)
                for (int dx = 0; dx < step; ++dx) {
                    outline |= pawn[y * step + dy][x * step + dx] == 1;
                    body |= pawn[y * step + dy][x * step + dx] == 2;
                }
            // The outline wins in a mixed block, so that a line one pixel wide survives the
            // shrinking. At size 16, pixel (6, 4) covers columns 12 and 13, outline and body, and
            // turns navy. Blocks with neither keep their check.
            if (outline)
                pic[y][x] = {0, 0, 128};
            else if (body)
                pic[y][x] = {0, 0, 255};
        }
    return pic;
}

// A file that cannot be opened leaves the stream failed, so the write does nothing and the result
// is false. The directory is not created here.
bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_images OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<Rgb> vga(Vga.begin(), Vga.end());
    const Rgb black{0, 0, 0}, red{255, 0, 0}, grey{128, 128, 128}, maroon{128, 0, 0},
        olive{128, 128, 0}, yellow{255, 255, 0};
    // Later results are joined with &=, which does not short-circuit: after one failure the
    // remaining files are still attempted.
    bool ok = Write(dir + "/FIGURA.bmp", Bmp(Figura(), Palette256(), 8));
    ok &= Write(dir + "/POLEDOMTM.bmp", Bmp(Checks(black, red, 32, 1), vga, 4));
    ok &= Write(dir + "/POLEDOMSV.bmp", Bmp(Checks(black, grey, 32, 1), vga, 4));
    ok &= Write(dir + "/POLETMAVE.bmp", Bmp(Checks(maroon, olive, 32, 1), vga, 4));
    ok &= Write(dir + "/POLESVETE.bmp", Bmp(Checks(maroon, yellow, 32, 1), vga, 4));
    // resources/IconPng.cpp reports failure unless it writes exactly two images from MAINICON.ico,
    // so a change in their number must be made there too.
    ok &= Write(dir + "/MAINICON.ico", Ico({Icon(32), Icon(16)}));
    if (!ok) {
        std::fprintf(stderr, "make_images: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
