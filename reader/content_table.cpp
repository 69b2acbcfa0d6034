// The issue content table (filled in by its unit).
