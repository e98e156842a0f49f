# Makes the help page from the README: its text as it is, in a page any browser shows.
#   cmake -DREADME=<README.md> -DPAGE=<help.html> -P help_page.cmake
file(READ "${README}" text)
string(REPLACE "&" "&amp;" text "${text}")
string(REPLACE "<" "&lt;" text "${text}")
string(REPLACE ">" "&gt;" text "${text}")
file(WRITE "${PAGE}.new" "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>Glintmosaic Help</title>
<style>body { max-width: 52em; margin: 2em auto; padding: 0 1em; } pre { white-space: pre-wrap; }</style>
</head>
<body>
<pre>${text}</pre>
</body>
</html>
")
file(RENAME "${PAGE}.new" "${PAGE}")
