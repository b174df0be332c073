# shellcheck shell=sh
# Sourced by the end-to-end scripts.
# zero_volume FILE: a 16 x 24 x 16 volume of zeros: 16 header records of 64
# bytes, words 1 (slices), 2 (rows), 5 (type), 12 (samples), 13, 22 and 23
# set.
zero_volume() {
    {
        printf '\101\200\000\000\101\300\000\000'  # 16 slices, 24 rows
        head -c 8 /dev/zero
        printf '\100\100\000\000'                  # file type 3
        head -c 24 /dev/zero
        printf '\101\200\000\000\101\200\000\000'  # 16 samples, 16 header records
        head -c 32 /dev/zero
        printf '\104\200\000\000\102\200\000\000'  # 1024 header bytes, 64 per record
        head -c 932 /dev/zero
        head -c 24576 /dev/zero
    } > "$1"
}
