# The letters of a continuous batch as KESTRAN prints them for the answers of `make bench`: letter
# paper of 66 lines from an index of NONE (the print head at the sheet's top edge), a top margin of 5,
# the date from column 50, five line spaces, the address block and salutation from column 6, the
# letter file's lines, and empty lines to one line into the next sheet (continuous paper), where the
# next letter goes on; no page numbers. Lines are read as KESTRAN reads them (at most 255
# characters a read) and printed as its printer prints them (a line end after every 80 characters),
# but only for a letter that fits on one page and a list in ascending order, whose numbers are plain
# digits: the simplest merge that prints the same bytes for the lists `make bench` writes.
#
# Usage: awk -v first=N -v count=K -v date=TEXT -f letters.awk LETTER-FILE LIST
BEGIN { RS = "\r\n"; ORS = "\r\n" }

# Pieces of at most 255 characters; a piece of 255 is followed by one more, even an empty one.
function keep(text, into,    n) {
  n = 0
  while (length(text) >= 255) { into[++n] = substr(text, 1, 255); text = substr(text, 256) }
  into[++n] = text
  return n
}

# A printed line: a line end after every 80 characters, and one at its end.
function printed(text) {
  while (length(text) >= 80) { print substr(text, 1, 80); text = substr(text, 81) }
  print text
}

function printLetter(    k, line, sheet) {
  # The sheet line the print head is on: the first line of the next sheet after the first letter.
  sheet = letters == 0 ? 0 : 1
  for (; sheet < 6; sheet++) print ""
  printed(sprintf("%49s%s", "", date)); sheet++
  for (; sheet < 12; sheet++) print ""
  for (k = 1; k <= addressLines; k++) { printed("     " address[k]); sheet++ }
  print ""; sheet++
  printed("     " salutation); sheet++
  print ""; sheet++
  for (k = 1; k <= bodyLines; k++) {
    line = body[k]
    if (substr(line, 1, 2) == ".)") { print ""; sheet++ }
    else if (substr(line, 1, 2) == ".." || substr(line, 1, 1) != ".") { printed("     " line); sheet++ }
  }
  for (; sheet < 67; sheet++) print ""
  letters++
}

BEGIN { limit = first - 1 }

FNR == NR {
  n = keep($0, piece)
  for (k = 1; k <= n; k++) body[++bodyLines] = piece[k]
  next
}

# The list, read once: the next header above the limit, its address lines up to "-", its salutation.
{
  n = keep($0, piece)
  for (k = 1; k <= n; k++) {
    line = piece[k]
    if (state == 0) {
      if (substr(line, length(line)) == "*" && line + 0 > limit) { limit = line + 0; addressLines = 0; state = 1 }
    } else if (state == 1) {
      if (line == "-") state = 2
      else address[++addressLines] = line
    } else {
      salutation = line
      printLetter()
      if (letters == count) exit
      state = 0
    }
  }
}
