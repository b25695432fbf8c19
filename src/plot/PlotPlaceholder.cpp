// placeholder so the plot library is never empty
